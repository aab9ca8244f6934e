import type { PlatformCapabilities } from './hostTypes';
import { invokeCommand } from './invoke';
import { userAgentText } from './webview';

export const kFallbackCapabilities: PlatformCapabilities = {
  platform: 'unknown',
  mediaSession: false,
  mediaControls: false,
  notifications: false,
  audioDevices: false,
  perAppMixer: false,
  battery: false,
  brightness: false,
};

/** The record guessed from the user-agent text when the host cannot say. */
export function capabilitiesFromUserAgent(userAgent: string): PlatformCapabilities {
  const text = userAgent.toLowerCase();
  if (text.includes('windows')) {
    return {
      platform: 'windows',
      mediaSession: true,
      mediaControls: true,
      notifications: true,
      audioDevices: true,
      perAppMixer: true,
      battery: true,
      brightness: true,
    };
  }
  const partial = (platform: 'macos' | 'linux'): PlatformCapabilities => ({
    ...kFallbackCapabilities,
    platform,
    mediaSession: true,
    mediaControls: true,
    battery: true,
  });
  if (text.includes('mac os')) return partial('macos');
  if (text.includes('linux')) return partial('linux');
  return { ...kFallbackCapabilities };
}

// One lookup per document: the first call's promise is shared by every caller.
let cached: Promise<PlatformCapabilities> | null = null;

export function getCapabilities(): Promise<PlatformCapabilities> {
  if (!cached) {
    cached = invokeCommand<PlatformCapabilities>('get_platform_capabilities').then(
      (record) => record ?? capabilitiesFromUserAgent(userAgentText()),
      () => capabilitiesFromUserAgent(userAgentText()),
    );
  }
  return cached;
}

// The test host starts every test with an empty cache.
export function forgetCapabilities(): void {
  cached = null;
}
