// Turning a chosen image file into the small data URL the appearance stores as its logo.

/** Files above this size are refused before anything is read. */
export const LOGO_MAX_BYTES = 2 * 1024 * 1024;
/** The logo is shrunk to fit a square of this many pixels; it is never enlarged. */
export const LOGO_MAX_EDGE = 256;
export const LOGO_WEBP_QUALITY = 0.88;
export const LOGO_ACCEPT = 'image/png,image/jpeg,image/webp,.png,.jpg,.jpeg,.webp';
const kLogoTypes = new Set(['image/png', 'image/jpeg', 'image/webp']);

export const LOGO_READ_FAILED = 'Could not read logo file';
export const LOGO_DECODE_FAILED = 'Could not decode logo image';
export const LOGO_PROCESS_FAILED = 'Could not process logo image';

/** A file refused by its size or type; nothing of it was read. */
export class LogoRefusedError extends Error {
  constructor() {
    super('Logo refused: larger than 2 MB or not a PNG, JPEG or WebP image');
    this.name = 'LogoRefusedError';
  }
}

export interface DecodedLogo {
  width: number;
  height: number;
  /** What the canvas draws. */
  source: CanvasImageSource;
}

/** A drawing surface of a fixed size. */
export interface LogoSurface {
  draw(image: CanvasImageSource, width: number, height: number): void;
  toDataURL(type: string, quality?: number): string;
}

/** The web view facilities the encoding uses; tests give their own. */
export interface LogoEnvironment {
  readAsDataUrl(file: Blob): Promise<string>;
  decodeImage(dataUrl: string): Promise<DecodedLogo>;
  /** A surface of the given size, or null when no drawing surface is available. */
  createSurface(width: number, height: number): LogoSurface | null;
}

export function isAcceptableLogoFile(file: Pick<File, 'size' | 'type'>): boolean {
  return file.size <= LOGO_MAX_BYTES && kLogoTypes.has(file.type);
}

/** The size the logo is drawn at: shrunk to fit 256 × 256, never below one pixel. */
export function logoTargetSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(1, LOGO_MAX_EDGE / width, LOGO_MAX_EDGE / height);
  return {
    width: Math.max(1, Math.round(width * scale)),
    height: Math.max(1, Math.round(height * scale)),
  };
}

function browserReadAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === 'string' ? resolve(reader.result) : reject(new Error('no data')));
    reader.onerror = () => reject(reader.error ?? new Error('read failed'));
    reader.readAsDataURL(file);
  });
}

function browserDecodeImage(dataUrl: string): Promise<DecodedLogo> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve({ width: image.naturalWidth, height: image.naturalHeight, source: image });
    image.onerror = () => reject(new Error('decode failed'));
    image.src = dataUrl;
  });
}

function browserCreateSurface(width: number, height: number): LogoSurface | null {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) return null;
  return {
    draw: (image, w, h) => context.drawImage(image, 0, 0, w, h),
    toDataURL: (type, quality) => canvas.toDataURL(type, quality),
  };
}

export const browserLogoEnvironment: LogoEnvironment = {
  readAsDataUrl: browserReadAsDataUrl,
  decodeImage: browserDecodeImage,
  createSurface: browserCreateSurface,
};

/**
 * Encodes a chosen logo: refuses files over 2 MB or of another type before reading them, shrinks the image
 * to fit 256 × 256 and stores it as WebP at quality 0.88, or as PNG where the web view cannot write WebP.
 * Rejects with LogoRefusedError or an Error carrying one of the three failure texts.
 */
export async function encodeLogo(file: File, environment: LogoEnvironment = browserLogoEnvironment): Promise<string> {
  if (!isAcceptableLogoFile(file)) throw new LogoRefusedError();

  let dataUrl: string;
  try {
    dataUrl = await environment.readAsDataUrl(file);
  } catch {
    throw new Error(LOGO_READ_FAILED);
  }

  let image: DecodedLogo;
  try {
    image = await environment.decodeImage(dataUrl);
  } catch {
    throw new Error(LOGO_DECODE_FAILED);
  }

  const target = logoTargetSize(image.width, image.height);
  try {
    const surface = environment.createSurface(target.width, target.height);
    if (!surface) throw new Error(LOGO_PROCESS_FAILED);
    surface.draw(image.source, target.width, target.height);
    const webp = surface.toDataURL('image/webp', LOGO_WEBP_QUALITY);
    return webp.startsWith('data:image/webp') ? webp : surface.toDataURL('image/png');
  } catch {
    throw new Error(LOGO_PROCESS_FAILED);
  }
}
