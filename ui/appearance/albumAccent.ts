import { hostApi } from '../bridge';
import { rgbToHex } from './appearanceState';

export interface AlbumAccentInput {
  useAlbumAccent: boolean;
  /** The current media, or null when nothing is playing or paused. */
  media: { title: string; artist: string } | null;
}

/**
 * Follows the accent colour of the current album art: asks the host whenever
 * the track changes or the album accent is turned on, keeps only the answer to
 * the latest request, and keeps the previous colour when a request fails.
 */
export class AlbumAccentTracker {
  private m_accent: string | null = null;
  private m_trackKey: string | null = null;
  private m_request = 0;
  private m_disposed = false;

  constructor(private readonly m_onChange: (accent: string | null) => void = () => undefined) {}

  get accent(): string | null {
    return this.m_accent;
  }

  update(input: AlbumAccentInput): void {
    if (this.m_disposed) return;
    if (!input.useAlbumAccent || !input.media) {
      this.m_trackKey = null;
      this.m_request += 1;
      this.set(null);
      return;
    }
    const key = JSON.stringify([input.media.title, input.media.artist]);
    if (key === this.m_trackKey) return;
    this.m_trackKey = key;
    void this.fetch();
  }

  dispose(): void {
    this.m_disposed = true;
    this.m_request += 1;
  }

  private async fetch(): Promise<void> {
    const request = ++this.m_request;
    try {
      const color = await hostApi.extractAccentColor();
      if (request !== this.m_request || this.m_disposed || color === null) return;
      this.set(rgbToHex(color));
    } catch {
      // The previous album accent stays.
    }
  }

  private set(accent: string | null): void {
    if (accent === this.m_accent) return;
    this.m_accent = accent;
    this.m_onChange(accent);
  }
}
