import { describe, expect, it } from 'vitest';
import { mediaAnnouncements, type SpokenMedia } from './mediaAnnouncements';

const track = (title: string, isPlaying = true, artist = 'Nadia'): SpokenMedia => ({ title, artist, isPlaying });
const upper = (text: string) => text.toUpperCase();

describe('media announcements', () => {
  it.each<[string, SpokenMedia | null, SpokenMedia | null, string[]]>([
    ['a first track', null, track('Blue'), ['Now playing: Blue by Nadia', 'Media playing']],
    ['a new title while playing', track('Blue'), track('Red'), ['Now playing: Red by Nadia']],
    ['a track without artist', track('Blue'), track('Red', true, ''), ['Now playing: Red by Unknown Artist']],
    ['a pause', track('Blue'), track('Blue', false), ['Media paused']],
    ['an empty title', track('Blue'), track('', true), []],
    ['the player going away while playing', track('Blue'), null, ['Media paused']],
    ['the same state again', track('Blue'), track('Blue'), []],
  ])('%s', (_name, previous, next, expected) => {
    expect(mediaAnnouncements(previous, next, (text) => text)).toEqual(expected);
  });

  it('looks up the fixed words but never the title or artist', () => {
    expect(mediaAnnouncements(null, track('Blue', false, ''), upper)).toEqual(['NOW PLAYING: Blue BY UNKNOWN ARTIST']);
  });
});
