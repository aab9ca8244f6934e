import type { PrismAction } from './prismTypes';

// How sure the model was about an action. The host passes no confidence of
// its own, so it is read from the action's arguments or description; an
// action that states none counts as a coin toss and is not run.

export const CONFIDENCE_THRESHOLD = 0.6;
const DEFAULT_CONFIDENCE = 0.5;
const DESCRIBED_CONFIDENCE = /confidence[:\s]+(0(?:\.\d+)?|1(?:\.0+)?)/i;

const clamp01 = (value: number) => Math.min(1, Math.max(0, value));
const isFiniteNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

export function actionConfidence(action: PrismAction): number {
  if (isFiniteNumber(action.confidence)) return clamp01(action.confidence);
  const stated = action.args?.confidence;
  if (isFiniteNumber(stated)) return clamp01(stated);
  if (typeof stated === 'string' && stated.trim() !== '' && Number.isFinite(Number(stated))) {
    return clamp01(Number(stated));
  }
  const described = action.description ? DESCRIBED_CONFIDENCE.exec(action.description) : null;
  if (described) return clamp01(Number(described[1]));
  return DEFAULT_CONFIDENCE;
}
