import { act, render, screen } from '@testing-library/react';
import { Component, Suspense, type ComponentType, type ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { deferredView } from './deferredView';

function Greeting(props: { name: string }) {
  return <p>Hello {props.name}</p>;
}

class Boundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  state = { failed: false };
  static getDerivedStateFromError() {
    return { failed: true };
  }
  render() {
    return this.state.failed ? <p>failed</p> : this.props.children;
  }
}

const draw = (View: ComponentType<{ name: string }>) => (
  <Boundary>
    <Suspense fallback={<p>waiting</p>}>
      <View name="Ada" />
    </Suspense>
  </Boundary>
);

describe('deferred view', () => {
  it('draws the view in the first commit once preloaded, fetching its code once', async () => {
    const load = vi.fn(async () => Greeting);
    const { View, preload } = deferredView(load);
    await preload();
    await preload();
    render(draw(View));
    expect(screen.getByText('Hello Ada')).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('waits for code asked for by the first draw, and fetches again after a failure', async () => {
    let arrive: (view: typeof Greeting) => void = () => undefined;
    let fail = true;
    const load = vi.fn(() =>
      fail ? Promise.reject(new Error('gone')) : new Promise<typeof Greeting>((resolve) => (arrive = resolve)),
    );
    const { View, preload } = deferredView(load);
    await expect(preload()).rejects.toThrow('gone');

    fail = false;
    render(draw(View));
    expect(screen.getByText('waiting')).toBeInTheDocument();
    await act(async () => arrive(Greeting));
    expect(screen.getByText('Hello Ada')).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('hands a failed fetch during a draw to the error boundary', async () => {
    const { View } = deferredView<{ name: string }>(() => Promise.reject(new Error('gone')));
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await act(async () => {
      render(draw(View));
    });
    expect(await screen.findByText('failed')).toBeInTheDocument();
  });
});
