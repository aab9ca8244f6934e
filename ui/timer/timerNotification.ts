// The desktop notification raised when a countdown reaches zero. Every failure
// here is silent: the alert inside the pill is shown regardless.

export const TIMER_NOTIFICATION_TITLE = 'TORVEL Timer Complete';
export const TIMER_NOTIFICATION_LIFETIME_MS = 15000;

export type NotificationPermissionResult = 'granted' | 'denied' | 'default' | 'unsupported';

/** The part of the web view's Notification facility the timer uses. */
export interface NotificationFacility {
  readonly permission: NotificationPermission;
  requestPermission(callback?: NotificationPermissionCallback): Promise<NotificationPermission> | void;
  new (title: string, options?: NotificationOptions): Notification;
}

export interface NotificationEnvironment {
  notifications: NotificationFacility | undefined;
  focusWindow: () => void;
}

function webViewEnvironment(): NotificationEnvironment {
  return {
    notifications:
      typeof window !== 'undefined' && typeof window.Notification === 'function'
        ? (window.Notification as unknown as NotificationFacility)
        : undefined,
    focusWindow: () => window.focus(),
  };
}

/** "Deep Work" → "torvel-timer-deep-work": one notification per label replaces the previous one. */
export function timerNotificationTag(label: string): string {
  return `torvel-timer-${label.toLowerCase().replace(/\s+/g, '-')}`;
}

export async function resolveNotificationPermission(
  facility: NotificationFacility | undefined,
): Promise<NotificationPermissionResult> {
  if (!facility) return 'unsupported';
  const current = facility.permission;
  if (current === 'granted' || current === 'denied') return current;
  try {
    // Older engines answer through the callback only; newer ones through the promise.
    const answer = await new Promise<NotificationPermission>((resolve, reject) => {
      try {
        const promise = facility.requestPermission(resolve);
        if (promise && typeof promise.then === 'function') promise.then(resolve, reject);
      } catch (error) {
        reject(error);
      }
    });
    return answer;
  } catch {
    return 'denied';
  }
}

/** Asks for permission when needed and, only when granted, shows the completion notification. */
export async function showTimerCompletionNotification(
  label: string,
  environment: NotificationEnvironment = webViewEnvironment(),
): Promise<NotificationPermissionResult> {
  const permission = await resolveNotificationPermission(environment.notifications);
  if (permission !== 'granted' || !environment.notifications) return permission;
  try {
    const notification = new environment.notifications(TIMER_NOTIFICATION_TITLE, {
      body: `${label} finished. Time's up.`,
      tag: timerNotificationTag(label),
      requireInteraction: true,
    });
    const close = () => {
      try {
        notification.close();
      } catch {
        // already gone
      }
    };
    notification.onclick = () => {
      environment.focusWindow();
      close();
    };
    setTimeout(close, TIMER_NOTIFICATION_LIFETIME_MS);
  } catch {
    // A notification that cannot be shown is not worth more than the pill's alert.
  }
  return permission;
}
