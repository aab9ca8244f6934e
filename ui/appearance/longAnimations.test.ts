import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

// Every repeating animation (activity bars, pulses, rings) is a style-sheet animation, and the overlay runs
// all day: a keyframe that changes anything but transform or opacity makes WebKit lay out and repaint on
// every frame for as long as it runs.
const kUiRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

function styleSheets(folder: string, endings: readonly string[] = ['.css']): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) return ['node_modules', 'dist'].includes(entry.name) ? [] : styleSheets(full, endings);
    return endings.some((ending) => entry.name.endsWith(ending)) ? [full] : [];
  });
}

const kCompositorOnly = new Set(['transform', 'opacity']);

/** Each @keyframes block of a style sheet with the properties its frames set. */
function keyframeProperties(css: string): Map<string, Set<string>> {
  const found = new Map<string, Set<string>>();
  const text = css.replace(/\/\*[\s\S]*?\*\//g, '');
  const start = /@keyframes\s+([\w-]+)\s*\{/g;
  for (let match = start.exec(text); match; match = start.exec(text)) {
    let depth = 1;
    let index = start.lastIndex;
    while (depth > 0 && index < text.length) {
      if (text[index] === '{') depth += 1;
      if (text[index] === '}') depth -= 1;
      index += 1;
    }
    const body = text.slice(start.lastIndex, index - 1);
    const properties = new Set<string>();
    for (const declaration of body.matchAll(/\{([^{}]*)\}/g)) {
      for (const part of declaration[1]!.split(';')) {
        const name = part.split(':')[0]!.trim();
        if (name !== '') properties.add(name);
      }
    }
    found.set(match[1]!, properties);
  }
  return found;
}

describe('style-sheet animations', () => {
  it('reads the properties of every keyframe block', () => {
    const parsed = keyframeProperties(
      '@keyframes a { 0%, 100% { opacity: 1; } 50% { transform: scale(2); } } .x { color: red; }' +
        '@keyframes b { from { box-shadow: 0 0 0 0 red } to { height: 4px; } }',
    );
    expect([...parsed.keys()]).toEqual(['a', 'b']);
    expect([...parsed.get('a')!]).toEqual(['opacity', 'transform']);
    expect([...parsed.get('b')!]).toEqual(['box-shadow', 'height']);
  });

  it('change only transform and opacity, in every style sheet of the UI', () => {
    const offenders: string[] = [];
    let blocks = 0;
    for (const sheet of styleSheets(kUiRoot)) {
      for (const [name, properties] of keyframeProperties(readFileSync(sheet, 'utf8'))) {
        blocks += 1;
        for (const property of properties) {
          if (!kCompositorOnly.has(property)) {
            offenders.push(`${path.relative(kUiRoot, sheet)} @keyframes ${name}: ${property}`);
          }
        }
      }
    }
    expect(blocks).toBeGreaterThan(0);
    expect(offenders).toEqual([]);
  });

  // An endless animation in the page's own tree would wake the page's script at every turn, all day
  // (ShadowAnimation.tsx): it belongs in a sheet of a shadow root.
  it('repeat without end only in the sheets of shadow roots', () => {
    const endless = /animation(-iteration-count)?\s*:[^;}]*\binfinite\b/;
    const offenders = styleSheets(kUiRoot, ['.css', '.ts', '.tsx'])
      .filter((file) => !file.endsWith('.shadow.css') && !/\.test\.tsx?$/.test(file))
      .filter((file) => endless.test(readFileSync(file, 'utf8').replace(/\/\*[\s\S]*?\*\//g, '')))
      .map((file) => path.relative(kUiRoot, file));
    expect(offenders).toEqual([]);
    const shadowSheets = styleSheets(kUiRoot).filter((file) => file.endsWith('.shadow.css'));
    expect(shadowSheets.filter((file) => endless.test(readFileSync(file, 'utf8'))).length).toBeGreaterThan(0);
  });
});
