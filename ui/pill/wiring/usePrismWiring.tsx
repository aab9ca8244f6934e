import { useMemo, useRef, type ReactNode } from 'react';
import { createPrismActionRunner, usePrismAutoRun, type PrismActionHandlers } from '../../prism/actionRunner';
import type { PrismContextInputs } from '../../prism/prismTypes';
import { usePrismModel, type PrismModelHandle } from '../../prism/usePrismModel';
import { usePrismActiveApp } from '../shellCouplings';
import { PrismPanel } from './tabViews';
import type { PillTabContext } from '../pillTypes';

/** The other features' live state, as the assistant's context reads it. */
export type PrismFeatureInputs = Omit<PrismContextInputs, 'includeActiveApp' | 'activeApp'>;

export interface PrismWiring {
  prism: PrismModelHandle;
  renderTab: (context: PillTabContext) => ReactNode;
}

/**
 * The assistant: fed the other features' state on every render, its proposed actions carried out through the
 * same operations the user has, and its tab with the shell-owned "sees active app" preference.
 */
export function usePrismWiring(
  inputs: PrismFeatureInputs,
  handlers: PrismActionHandlers,
  options: { locale: string },
): PrismWiring {
  const activeApp = usePrismActiveApp();
  // The model fetches the foreground application itself when a question is sent.
  const prism = usePrismModel({ ...inputs, includeActiveApp: activeApp.includeActiveApp, activeApp: null });

  // One runner for the shell's life, always calling the latest operations.
  const latest = useRef(handlers);
  latest.current = handlers;
  const runner = useMemo(
    () =>
      createPrismActionRunner({
        startTimer: (choice) => latest.current.startTimer(choice),
        pauseTimer: () => latest.current.pauseTimer(),
        resumeTimer: () => latest.current.resumeTimer(),
        stopTimer: () => latest.current.stopTimer(),
        setVolume: (level) => latest.current.setVolume(level),
        toggleMute: () => latest.current.toggleMute(),
        setBrightness: (level) => latest.current.setBrightness(level),
        mediaPlayPause: () => latest.current.mediaPlayPause(),
        mediaNext: () => latest.current.mediaNext(),
        mediaPrevious: () => latest.current.mediaPrevious(),
      }),
    [],
  );
  usePrismAutoRun(prism, runner);

  const renderTab = (context: PillTabContext) => (
    <PrismPanel
      messages={prism.messages}
      actionMode={prism.actionMode}
      isLoading={prism.isLoading}
      error={prism.error}
      apiKeyConfigured={prism.apiKeyConfigured}
      includeActiveApp={activeApp.includeActiveApp}
      onToggleActiveApp={activeApp.toggle}
      onSend={(text) => void prism.sendMessage(text)}
      onToggleActionMode={() => prism.setActionMode(!prism.actionMode)}
      onClearChat={prism.clearChat}
      onOpenSettings={() => context.selectTab('settings')}
      t={context.t}
      locale={options.locale}
    />
  );

  return { prism, renderTab };
}
