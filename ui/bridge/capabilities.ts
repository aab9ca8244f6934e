import { useSyncExternalStore } from 'react';
import { subscribeHostEvent, type HostEventSubscription } from './events';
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

const kFlags = ['mediaSession', 'mediaControls', 'notifications', 'audioDevices', 'perAppMixer', 'battery', 'brightness'] as const;

function isCapabilities(value: unknown): value is PlatformCapabilities {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as Record<string, unknown>;
  return typeof record.platform === 'string' && kFlags.every((flag) => typeof record[flag] === 'boolean');
}

// One lookup per document: the first call's promise is shared by every caller. The host says when a
// facility came up or went away later ("capabilities-changed"), and the record it sends replaces the
// cached one, so every model sees the change at its next poll.
let cached: Promise<PlatformCapabilities> | null = null;
let changes: HostEventSubscription<unknown> | null = null;

// The platform as the host itself named it (never guessed from the user agent), once it did.
let hostPlatform: string | null = null;
const hostPlatformListeners = new Set<() => void>();

function setHostPlatform(platform: string | null): void {
  if (platform === hostPlatform) return;
  hostPlatform = platform;
  for (const listener of [...hostPlatformListeners]) listener();
}

export function getCapabilities(): Promise<PlatformCapabilities> {
  changes ??= subscribeHostEvent<unknown>('capabilities-changed', (record) => {
    if (!isCapabilities(record)) return;
    cached = Promise.resolve(record);
    setHostPlatform(record.platform);
  });
  if (!cached) {
    cached = invokeCommand<PlatformCapabilities>('get_platform_capabilities').then(
      (record) => {
        if (!record) return capabilitiesFromUserAgent(userAgentText());
        setHostPlatform(record.platform);
        return record;
      },
      () => capabilitiesFromUserAgent(userAgentText()),
    );
  }
  return cached;
}

/**
 * The platform the host named in its capabilities, or null until it did (or without a host). Wording that
 * names the operating system follows it; it asks nothing itself: the models' capability lookups fill it.
 */
export function useHostPlatform(): string | null {
  return useSyncExternalStore(subscribeHostPlatform, readHostPlatform);
}

function subscribeHostPlatform(listener: () => void): () => void {
  hostPlatformListeners.add(listener);
  return () => hostPlatformListeners.delete(listener);
}

function readHostPlatform(): string | null {
  return hostPlatform;
}

// The test host starts every test with an empty cache.
export function forgetCapabilities(): void {
  changes?.dispose();
  changes = null;
  cached = null;
  setHostPlatform(null);
}
