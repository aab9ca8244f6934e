// A check for forgotten lookups: a view drawn in Turkish must not show an English text that has a Turkish
// row. Texts whose Turkish row reads the same ("English", "Logo", "Prism AI") cannot be told apart and are
// skipped. Besides whole texts, a text that starts or ends with a multi-word English text is reported,
// which catches a sentence assembled from one looked-up and one forgotten piece.

import { expect } from 'vitest';
import { turkishKeys, turkishText } from '../turkishTable';

const kNamingAttributes = ['aria-label', 'aria-valuetext', 'aria-description', 'title', 'placeholder', 'alt'];

function englishOnlyKeys(): { whole: Set<string>; phrases: string[] } {
  const whole = new Set<string>();
  for (const key of turkishKeys()) {
    if (turkishText(key) !== key) whole.add(key);
  }
  const phrases = [...whole].filter((key) => key.includes(' '));
  return { whole, phrases };
}

function normalise(text: string): string {
  return text.replace(/\s+/g, ' ').trim();
}

export interface UntranslatedText {
  text: string;
  /** Where it was seen: "text" for shown text, else the attribute's name. */
  where: string;
}

export interface UntranslatedTextOptions {
  /** Beginnings of texts a view keeps in English on purpose (accessible names its own rules give in English). */
  englishByDesign?: readonly string[];
}

/** Every English text with a Turkish row that the container shows or names something with. */
export function findUntranslatedText(container: ParentNode, options: UntranslatedTextOptions = {}): UntranslatedText[] {
  const { whole, phrases } = englishOnlyKeys();
  const allowed = options.englishByDesign ?? [];
  const found: UntranslatedText[] = [];
  const inspect = (raw: string, where: string) => {
    const text = normalise(raw);
    if (text === '' || allowed.some((start) => text.startsWith(start))) return;
    const forgotten =
      whole.has(text) || phrases.some((phrase) => text.startsWith(`${phrase} `) || text.endsWith(` ${phrase}`));
    if (forgotten) found.push({ text, where });
  };

  const root = container instanceof Document ? container.body : (container as Element);
  const walker = root.ownerDocument!.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.parentElement?.closest('script, style')) continue;
    inspect(node.nodeValue ?? '', 'text');
  }
  const elements = [root, ...Array.from(root.querySelectorAll('*'))];
  for (const element of elements) {
    for (const attribute of kNamingAttributes) {
      const value = element.getAttribute(attribute);
      if (value !== null) inspect(value, attribute);
    }
    if (element instanceof HTMLInputElement && ['button', 'submit', 'reset'].includes(element.type)) {
      inspect(element.value, 'value');
    }
  }
  return found;
}

/** Fails the test when the container shows an English text that the Turkish table translates. */
export function expectNoUntranslatedText(container: ParentNode, options?: UntranslatedTextOptions): void {
  const found = findUntranslatedText(container, options).map((item) => `${item.where}: "${item.text}"`);
  expect(found, 'English texts shown under "tr" (forgotten lookups)').toEqual([]);
}
