// Plain glyphs of the transport controls, drawn in the current text colour.

const kSvg = { width: 16, height: 16, viewBox: '0 0 24 24', 'aria-hidden': true, focusable: false } as const;

export function PlayIcon() {
  return (
    <svg {...kSvg}>
      <path d="M8 5.5v13a1 1 0 0 0 1.5.86l10.2-6.5a1 1 0 0 0 0-1.72L9.5 4.64A1 1 0 0 0 8 5.5z" fill="currentColor" />
    </svg>
  );
}

export function PauseIcon() {
  return (
    <svg {...kSvg}>
      <rect x="6" y="5" width="4" height="14" rx="1" fill="currentColor" />
      <rect x="14" y="5" width="4" height="14" rx="1" fill="currentColor" />
    </svg>
  );
}

export function PreviousIcon() {
  return (
    <svg {...kSvg}>
      <rect x="5" y="5" width="2.5" height="14" rx="1" fill="currentColor" />
      <path d="M19 6.2v11.6a.8.8 0 0 1-1.23.67L9.2 12.67a.8.8 0 0 1 0-1.34l8.57-5.8A.8.8 0 0 1 19 6.2z" fill="currentColor" />
    </svg>
  );
}

export function NextIcon() {
  return (
    <svg {...kSvg}>
      <rect x="16.5" y="5" width="2.5" height="14" rx="1" fill="currentColor" />
      <path d="M5 6.2v11.6a.8.8 0 0 0 1.23.67l8.57-5.8a.8.8 0 0 0 0-1.34l-8.57-5.8A.8.8 0 0 0 5 6.2z" fill="currentColor" />
    </svg>
  );
}

export function ShuffleIcon() {
  return (
    <svg {...kSvg}>
      <path
        d="M4 7h3.5c2 0 3.2 1 4.3 2.7l1.4 2.2c1.1 1.7 2.3 2.6 4.3 2.6H20M4 17h3.5c1.5 0 2.5-.5 3.4-1.5M13.6 8.5c.9-1 1.9-1.5 3.4-1.5H20M17.5 4.5 20 7l-2.5 2.5M17.5 12 20 14.5 17.5 17"
        fill="none"
        stroke="currentColor"
        strokeWidth="1.8"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}

export function RepeatIcon(props: { one: boolean }) {
  return (
    <svg {...kSvg}>
      <path
        d="M5 11V9.5A2.5 2.5 0 0 1 7.5 7H18m0 0-2.5-2.5M18 7l-2.5 2.5M19 13v1.5a2.5 2.5 0 0 1-2.5 2.5H6m0 0 2.5 2.5M6 17l2.5-2.5"
        fill="none"
        stroke="currentColor"
        strokeWidth="1.8"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
      {props.one && (
        <text x="12" y="14.2" textAnchor="middle" fontSize="7" fontWeight="700" fill="currentColor">
          1
        </text>
      )}
    </svg>
  );
}
