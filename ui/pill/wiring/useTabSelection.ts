import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { cycleTab, effectiveTab, visibleTabs, type PillTab, type PillTabId } from '../pillTabs';

export interface TabSelection {
  tabs: PillTab[];
  selected: PillTabId;
  select: (id: PillTabId) => void;
  step: (step: 1 | -1) => void;
  edge: (which: 'first' | 'last') => void;
}

/**
 * The panel's tabs and the selected one: the selection survives collapsing and falls back to the first
 * visible tab when its tab is hidden. `onTabChange` hears every change of the selection but the first.
 */
export function useTabSelection(
  visible: Partial<Record<PillTabId, boolean>> | undefined,
  onTabChange?: (id: PillTabId) => void,
): TabSelection {
  const tabs = useMemo(() => visibleTabs(visible), [visible]);
  const [chosenTab, setChosenTab] = useState<PillTabId>('timer');
  const selected = effectiveTab(tabs, chosenTab);
  useEffect(() => {
    if (selected !== chosenTab) setChosenTab(selected);
  }, [selected, chosenTab]);
  const announcedTab = useRef<PillTabId | null>(null);
  useEffect(() => {
    if (announcedTab.current !== null && announcedTab.current !== selected) onTabChange?.(selected);
    announcedTab.current = selected;
  }, [selected, onTabChange]);

  const select = useCallback((id: PillTabId) => setChosenTab(id), []);
  const step = (by: 1 | -1) => setChosenTab((current) => cycleTab(tabs, effectiveTab(tabs, current), by));
  const edge = (which: 'first' | 'last') => {
    const tab = which === 'first' ? tabs[0] : tabs[tabs.length - 1];
    if (tab) setChosenTab(tab.id);
  };
  return { tabs, selected, select, step, edge };
}
