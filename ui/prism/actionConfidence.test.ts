import { actionConfidence } from './actionConfidence';
import type { PrismAction } from './prismTypes';

const action = (extra: Partial<PrismAction>): PrismAction => ({
  id: null,
  type: 'start_timer',
  label: null,
  description: null,
  args: null,
  ...extra,
});

describe('action confidence', () => {
  it.each([
    ['its own number first', action({ confidence: 0.7, args: { confidence: 0.2 } }), 0.7],
    ['a number in args', action({ args: { confidence: 0.9 } }), 0.9],
    ['a numeric text in args', action({ args: { confidence: ' 0.65 ' } }), 0.65],
    ['a blank text in args is no number', action({ args: { confidence: '  ' } }), 0.5],
    ['a description', action({ description: 'Start it. Confidence: 0.82' }), 0.82],
    ['a description with white space', action({ description: 'CONFIDENCE 1' }), 1],
    ['a description with another word', action({ description: 'confidence high' }), 0.5],
    ['clamped above', action({ args: { confidence: 7 } }), 1],
    ['clamped below', action({ confidence: -2 }), 0],
    ['nothing stated', action({}), 0.5],
  ])('reads %s', (_, given, expected) => {
    expect(actionConfidence(given)).toBeCloseTo(expected, 10);
  });
});
