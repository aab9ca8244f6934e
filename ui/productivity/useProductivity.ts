import { useState, useSyncExternalStore } from 'react';
import { ProductivityModel, type ProductivityModelOptions } from './productivityModel';
import type { ProductivityState } from './productivityState';

/**
 * One productivity model for the life of the component that calls this (the
 * shell), with its current state. The model's operations are stable functions
 * that can be handed to views as they are.
 */
export function useProductivity(options?: ProductivityModelOptions): {
  model: ProductivityModel;
  state: ProductivityState;
} {
  const [model] = useState(() => new ProductivityModel(options));
  const state = useSyncExternalStore(model.subscribe, model.getState, model.getState);
  return { model, state };
}
