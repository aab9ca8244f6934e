// Texts that name the operating system. The interface was first written for Windows; on a Linux desktop
// the same places say what is true there. The host's platform decides (never the user agent): the
// Windows texts stay for a Windows host, and for any host that has not said yet.

/** Windows text → Linux text, both English; their Turkish rows are in the Turkish table. */
export const LINUX_WORDING: ReadonlyMap<string, string> = new Map([
  ['Start with Windows', 'Start at log-in'],
  [
    'Enter a Groq API key to enable Prism. It is encrypted for your Windows account.',
    'Enter a Groq API key to enable Prism. It is encrypted with a key kept in your login keyring.',
  ],
  ['Enable in Windows Settings', 'Needs a session bus that allows watching notifications'],
]);

/** The English text for this place on the host's platform (null: not known yet). */
export function platformWording(windowsText: string, platform: string | null): string {
  return platform === 'linux' ? (LINUX_WORDING.get(windowsText) ?? windowsText) : windowsText;
}
