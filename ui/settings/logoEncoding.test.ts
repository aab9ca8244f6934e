import { describe, expect, it, vi } from 'vitest';
import {
  LOGO_DECODE_FAILED,
  LOGO_PROCESS_FAILED,
  LOGO_READ_FAILED,
  LogoRefusedError,
  encodeLogo,
  logoTargetSize,
  type LogoEnvironment,
} from './logoEncoding';

function file(size: number, type: string, name = 'logo'): File {
  return new File([new Uint8Array(size)], name, { type });
}

/** A web view stand-in that decodes every file to the given size and records what was drawn and asked for. */
function fakeEnvironment(size: { width: number; height: number }, options: { webp?: boolean } = {}) {
  const drawn: Array<{ width: number; height: number }> = [];
  const encodings: Array<[string, number | undefined]> = [];
  const environment: LogoEnvironment = {
    readAsDataUrl: vi.fn(async () => 'data:image/png;base64,AAAA'),
    decodeImage: vi.fn(async () => ({ ...size, source: {} as CanvasImageSource })),
    createSurface: vi.fn((width: number, height: number) => ({
      draw: (_image: CanvasImageSource, w: number, h: number) => {
        drawn.push({ width: w, height: h });
        expect({ width, height }).toEqual({ width: w, height: h });
      },
      toDataURL: (type: string, quality?: number) => {
        encodings.push([type, quality]);
        if (type === 'image/webp' && options.webp !== false) return 'data:image/webp;base64,V0VCUA==';
        return 'data:image/png;base64,UE5H';
      },
    })),
  };
  return { environment, drawn, encodings };
}

describe('logo encoding', () => {
  it.each([
    ['exactly 2 MB of PNG', 2097152, 'image/png', true],
    ['a JPEG', 1000, 'image/jpeg', true],
    ['a WebP', 1000, 'image/webp', true],
    ['one byte over 2 MB', 2097153, 'image/png', false],
    ['a small GIF', 100, 'image/gif', false],
    ['a file of unknown type', 100, '', false],
  ])('%s: accepted %s', async (_label, size, type, accepted) => {
    const { environment } = fakeEnvironment({ width: 10, height: 10 });
    const result = encodeLogo(file(size, type), environment);
    if (accepted) {
      await expect(result).resolves.toMatch(/^data:image\/webp/);
    } else {
      await expect(result).rejects.toBeInstanceOf(LogoRefusedError);
      // Refused files are never read.
      expect(environment.readAsDataUrl).not.toHaveBeenCalled();
    }
  });

  it.each([
    [1024, 512, 256, 128],
    [100, 40, 100, 40],
    [3000, 1, 256, 1],
    [1, 3000, 1, 256],
    [256, 256, 256, 256],
    [300, 299, 256, 255],
  ])('draws %i × %i at %i × %i', async (width, height, drawnWidth, drawnHeight) => {
    expect(logoTargetSize(width, height)).toEqual({ width: drawnWidth, height: drawnHeight });
    const { environment, drawn } = fakeEnvironment({ width, height });
    await encodeLogo(file(10, 'image/png'), environment);
    expect(drawn).toEqual([{ width: drawnWidth, height: drawnHeight }]);
  });

  it('stores WebP at quality 0.88, and PNG where the web view cannot write WebP', async () => {
    const webp = fakeEnvironment({ width: 10, height: 10 });
    await expect(encodeLogo(file(10, 'image/png'), webp.environment)).resolves.toBe('data:image/webp;base64,V0VCUA==');
    expect(webp.encodings).toEqual([['image/webp', 0.88]]);

    const noWebp = fakeEnvironment({ width: 10, height: 10 }, { webp: false });
    await expect(encodeLogo(file(10, 'image/png'), noWebp.environment)).resolves.toBe('data:image/png;base64,UE5H');
    expect(noWebp.encodings.map(([type]) => type)).toEqual(['image/webp', 'image/png']);
  });

  it.each([
    ['the file cannot be read', { readAsDataUrl: () => Promise.reject(new Error('io')) }, LOGO_READ_FAILED],
    ['the image cannot be decoded', { decodeImage: () => Promise.reject(new Error('bad')) }, LOGO_DECODE_FAILED],
    ['there is no drawing surface', { createSurface: () => null }, LOGO_PROCESS_FAILED],
    [
      'drawing fails',
      {
        createSurface: () => ({
          draw: () => {
            throw new Error('broken image');
          },
          toDataURL: () => '',
        }),
      },
      LOGO_PROCESS_FAILED,
    ],
  ] satisfies Array<[string, Partial<LogoEnvironment>, string]>)('fails with its own text when %s', async (_label, broken, text) => {
    const { environment } = fakeEnvironment({ width: 10, height: 10 });
    await expect(encodeLogo(file(10, 'image/png'), { ...environment, ...broken })).rejects.toThrow(text);
  });
});
