import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { MediaPanel, type MediaPanelProps } from './MediaPanel';
import type { MediaTimelineState } from './mediaTypes';
import { SeekBar } from './SeekBar';
import { MediaActivityBars } from './MediaActivityBars';

// The animation library runs its own frame loop without the test DOM's Web Animations.
delete (Element.prototype as { animate?: unknown }).animate;

function panel(overrides: Partial<MediaPanelProps> = {}) {
  const handlers = {
    playPause: vi.fn(),
    next: vi.fn(),
    previous: vi.fn(),
    toggleRepeat: vi.fn(),
    toggleShuffle: vi.fn(),
    pauseOtherSessions: vi.fn(),
    seekTo: vi.fn(),
  };
  const props: MediaPanelProps = {
    media: { title: 'Weightless', artist: 'Ada', isPlaying: true, appName: 'Spotify.exe' },
    recentSources: ['Spotify.exe', 'Google Chrome'],
    timeline: { positionMs: 3000, durationMs: 200000, canSeek: true },
    playbackInfo: { repeatMode: 'list', isShuffle: true },
    accentColor: '#eb0028',
    ...handlers,
    ...overrides,
  };
  render(<MediaPanel {...props} />);
  return handlers;
}

describe('MediaPanel', () => {
  it('names a track and artist the player left empty', () => {
    panel({ media: { title: '', artist: '', isPlaying: false } });
    expect(screen.getByText('Unknown Track')).toBeInTheDocument();
    expect(screen.getByText('Unknown Artist')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Play playback' })).toBeInTheDocument();
  });

  it('sends each control to its handler', () => {
    const handlers = panel();
    const controls = screen.getByRole('group', { name: 'Media playback controls' });
    expect(controls).toBeInTheDocument();
    const cases: Array<[string, keyof typeof handlers]> = [
      ['Disable shuffle', 'toggleShuffle'],
      ['Previous track', 'previous'],
      ['Pause playback', 'playPause'],
      ['Next track', 'next'],
      ['Repeat: list', 'toggleRepeat'],
      ['Pause audio in other apps', 'pauseOtherSessions'],
    ];
    for (const [name, handler] of cases) {
      fireEvent.click(screen.getByRole('button', { name }));
      expect(handlers[handler]).toHaveBeenCalledTimes(1);
    }
    // Enter on a step button acts once, not once for the key and again for a click.
    fireEvent.keyDown(screen.getByRole('button', { name: 'Next track' }), { key: 'Enter' });
    expect(handlers.next).toHaveBeenCalledTimes(2);
  });

  it('shows the source and marks the current one among the recent sources', () => {
    panel();
    expect(screen.getByText('via Spotify')).toBeInTheDocument();
    expect(screen.getByRole('listitem', { name: 'Recent media source Spotify.exe' })).toHaveTextContent('Spotify');
    expect(screen.getByRole('listitem', { name: 'Recent media source Google Chrome' })).toHaveTextContent('Chrome');
  });

  it('renders host text as text', () => {
    panel({ media: { title: '<img src=x onerror=alert(1)>', artist: '<b>bold</b>', isPlaying: true } });
    expect(screen.getByText('<img src=x onerror=alert(1)>')).toBeInTheDocument();
    expect(document.querySelector('img')).toBeNull();
    expect(document.querySelector('b')).toBeNull();
  });

  it('shows the empty state without media', () => {
    panel({ media: null });
    expect(screen.getByText('No media playing')).toBeInTheDocument();
    expect(screen.getByText('Play something in Spotify, YouTube, etc.')).toBeInTheDocument();
    expect(screen.queryByRole('group')).toBeNull();
  });

  it('hides the seek bar for a duration of 0', () => {
    panel({ timeline: { positionMs: 0, durationMs: 0, canSeek: true } });
    expect(screen.queryByRole('slider')).toBeNull();
  });
});

describe('SeekBar', () => {
  function seekBar(timeline: MediaTimelineState) {
    const onSeek = vi.fn();
    render(<SeekBar timeline={timeline} onSeek={onSeek} />);
    return { onSeek, slider: screen.getByRole('slider', { name: 'Seek' }) };
  }

  it('is a slider over the track with the time as its value text', () => {
    const { slider } = seekBar({ positionMs: 3_725_000, durationMs: 4_000_000, canSeek: true });
    expect(slider).toHaveAttribute('aria-valuemin', '0');
    expect(slider).toHaveAttribute('aria-valuemax', '4000000');
    expect(slider).toHaveAttribute('aria-valuenow', '3725000');
    expect(slider).toHaveAttribute('aria-valuetext', '62:05');
    expect(slider).toHaveAttribute('tabindex', '0');
  });

  it.each([
    ['ArrowLeft', 3000, 0],
    ['ArrowDown', 60000, 55000],
    ['ArrowRight', 60000, 65000],
    ['ArrowUp', 198000, 200000],
    ['Home', 60000, 0],
    ['End', 60000, 200000],
  ])('%s at %i ms seeks to %i ms', (key, positionMs, target) => {
    const { onSeek, slider } = seekBar({ positionMs, durationMs: 200000, canSeek: true });
    fireEvent.keyDown(slider, { key });
    expect(onSeek).toHaveBeenCalledWith(target);
  });

  it('ignores keys and presses when the player cannot seek', () => {
    const { onSeek, slider } = seekBar({ positionMs: 60000, durationMs: 200000, canSeek: false });
    expect(slider).toHaveAttribute('tabindex', '-1');
    fireEvent.keyDown(slider, { key: 'End' });
    fireEvent.pointerDown(slider, { pointerId: 1, clientX: 10 });
    fireEvent.pointerUp(slider, { pointerId: 1, clientX: 10 });
    expect(onSeek).not.toHaveBeenCalled();
  });

  it('seeks where a drag is released', () => {
    const { onSeek, slider } = seekBar({ positionMs: 0, durationMs: 200000, canSeek: true });
    slider.getBoundingClientRect = () => ({ left: 100, width: 200, top: 0, height: 6, right: 300, bottom: 6, x: 100, y: 0, toJSON() {} });
    fireEvent.pointerDown(slider, { pointerId: 1, clientX: 150 });
    expect(slider).toHaveAttribute('aria-valuenow', '50000');
    fireEvent.pointerMove(slider, { pointerId: 1, clientX: 250 });
    expect(slider).toHaveAttribute('aria-valuetext', '2:30');
    expect(onSeek).not.toHaveBeenCalled();
    fireEvent.pointerUp(slider, { pointerId: 1, clientX: 400 });
    expect(onSeek).toHaveBeenCalledWith(200000);
  });
});

describe('MediaActivityBars', () => {
  it('keeps its three bars, and the turns of their bounce, in a shadow root of its own', () => {
    const heard = vi.fn();
    document.addEventListener('animationiteration', heard, true);
    try {
      const { container, rerender } = render(<MediaActivityBars isPlaying={false} />);
      const box = container.querySelector('.media-bars') as HTMLElement;
      const bars = box.shadowRoot?.querySelectorAll('.bar') ?? [];
      expect(bars).toHaveLength(3);
      expect(box.shadowRoot?.querySelector('style')?.textContent).toContain('@keyframes media-bars-bounce');
      expect(box.children).toHaveLength(0);
      expect(box.classList.contains('media-bars--playing')).toBe(false);

      rerender(<MediaActivityBars isPlaying />);
      expect(box.classList.contains('media-bars--playing')).toBe(true);
      expect(box.shadowRoot?.querySelectorAll('.bar')).toHaveLength(3);

      // What the engine sends when a bar starts another turn stays with the bars.
      bars[1].dispatchEvent(new Event('animationiteration', { bubbles: true }));
      expect(heard).not.toHaveBeenCalled();
    } finally {
      document.removeEventListener('animationiteration', heard, true);
    }
  });
});
