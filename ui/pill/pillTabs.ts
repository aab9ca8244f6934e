// The expanded panel's tab table and the pure rules for choosing among the visible tabs.

export type PillTabId = 'timer' | 'media' | 'notifications' | 'settings' | 'productivity' | 'prism';

export interface PillTab {
  id: PillTabId;
  label: string;
  icon: string;
  ariaLabel: string;
  hasBadge: boolean;
}

export const PILL_TABS: readonly PillTab[] = [
  { id: 'timer', label: 'Timer', icon: '⏱', ariaLabel: 'Timer module', hasBadge: false },
  { id: 'media', label: 'Media', icon: '🎵', ariaLabel: 'Media controls', hasBadge: false },
  { id: 'notifications', label: 'Notifs', icon: '🔔', ariaLabel: 'Notifications', hasBadge: true },
  { id: 'settings', label: 'Settings', icon: '⚙', ariaLabel: 'Settings', hasBadge: false },
  { id: 'productivity', label: 'Focus', icon: '✓', ariaLabel: 'Productivity module', hasBadge: false },
  { id: 'prism', label: 'Prism', icon: 'AI', ariaLabel: 'Prism AI assistant', hasBadge: false },
];

/** Names used when a tab switch is announced. */
export const TAB_ANNOUNCE_NAMES: Record<PillTabId, string> = {
  timer: 'Timer',
  media: 'Media',
  notifications: 'Notifications',
  settings: 'Settings',
  productivity: 'Productivity',
  prism: 'Prism AI',
};

export function isPillTabId(value: unknown): value is PillTabId {
  return PILL_TABS.some((tab) => tab.id === value);
}

/** Tabs in table order whose layout switch is on; "settings" is always among them. */
export function visibleTabs(layoutVisible: Partial<Record<PillTabId, boolean>> | undefined): PillTab[] {
  return PILL_TABS.filter((tab) => tab.id === 'settings' || layoutVisible?.[tab.id] !== false);
}

/** The next (+1) or previous (-1) visible tab, wrapping; a selection not in the list counts as position 0. */
export function cycleTab(visible: readonly PillTab[], selected: PillTabId, step: 1 | -1): PillTabId {
  if (visible.length === 0) return selected;
  const found = visible.findIndex((tab) => tab.id === selected);
  const position = found < 0 ? 0 : found;
  const next = (position + step + visible.length) % visible.length;
  return visible[next]!.id;
}

/** The selection to show: the chosen tab when visible, else the first visible tab. */
export function effectiveTab(visible: readonly PillTab[], selected: PillTabId): PillTabId {
  return visible.some((tab) => tab.id === selected) ? selected : (visible[0]?.id ?? 'settings');
}
