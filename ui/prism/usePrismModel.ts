import { useLayoutEffect, useState, useSyncExternalStore } from 'react';
import { PrismModel, type PrismModelOptions, type PrismState } from './prismModel';
import type { PrismContextInputs, PrismProposedAction } from './prismTypes';

export interface PrismModelHandle extends PrismState {
  sendMessage: (text: string) => Promise<void>;
  clearChat: () => void;
  setActionMode: (on: boolean) => void;
  setActions: (actions: PrismProposedAction[]) => void;
  saveApiKey: (key: string) => Promise<void>;
}

/**
 * One PrismModel for the life of the calling component. The shell passes the
 * other features' current data on every render; the model reads it when a
 * question is sent.
 */
export function usePrismModel(inputs: PrismContextInputs, options?: PrismModelOptions): PrismModelHandle {
  const [model] = useState(() => new PrismModel(options));
  const state = useSyncExternalStore(model.subscribe, model.getState, model.getState);

  useLayoutEffect(() => {
    model.setContextInputs(inputs);
  });

  useLayoutEffect(() => {
    model.start();
    return () => model.dispose();
  }, [model]);

  return {
    ...state,
    sendMessage: model.sendMessage,
    clearChat: model.clearChat,
    setActionMode: model.setActionMode,
    setActions: model.setActions,
    saveApiKey: model.saveApiKey,
  };
}
