// Text cuts for the assistant. Lengths count UTF-16 code units; a cut never
// separates the two halves of a surrogate pair, which the host could not read
// back as text.

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

/** The first `limit` code units, one fewer when that would split a pair. */
export function cutText(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const end = limit > 0 && isHighSurrogate(text.charCodeAt(limit - 1)) ? limit - 1 : limit;
  return text.slice(0, Math.max(0, end));
}

/** A text longer than `limit` becomes its first limit − 3 units followed by "...". */
export function shortenText(text: string, limit: number): string {
  if (text.length <= limit) return text;
  if (limit < 3) return cutText(text, limit);
  return `${cutText(text, limit - 3)}...`;
}
