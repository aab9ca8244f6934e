// Line icons drawn as vectors so they look the same whatever fonts the system has.
// All take their colour from the surrounding text colour.

interface IconProps {
  size?: number;
}

function Svg({ size = 16, children, viewBox = '0 0 24 24' }: IconProps & { children: React.ReactNode; viewBox?: string }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox={viewBox}
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {children}
    </svg>
  );
}

const speakerBody = <path d="M11 5 6 9H2v6h4l5 4V5z" fill="currentColor" stroke="none" />;

export function SpeakerMutedIcon({ size }: IconProps) {
  return (
    <Svg size={size}>
      {speakerBody}
      <line x1="23" y1="9" x2="17" y2="15" />
      <line x1="17" y1="9" x2="23" y2="15" />
    </Svg>
  );
}

export function SpeakerOneWaveIcon({ size }: IconProps) {
  return (
    <Svg size={size}>
      {speakerBody}
      <path d="M15.5 8.5a5 5 0 0 1 0 7" />
    </Svg>
  );
}

export function SpeakerTwoWavesIcon({ size }: IconProps) {
  return (
    <Svg size={size}>
      {speakerBody}
      <path d="M15.5 8.5a5 5 0 0 1 0 7" />
      <path d="M19 5a10 10 0 0 1 0 14" />
    </Svg>
  );
}

export function HeadphonesIcon({ size }: IconProps) {
  return (
    <Svg size={size}>
      <path d="M3 18v-6a9 9 0 0 1 18 0v6" />
      <path d="M21 19a2 2 0 0 1-2 2h-1v-6h3zM3 19a2 2 0 0 0 2 2h1v-6H3z" />
    </Svg>
  );
}

export function SpeakerDeviceIcon({ size }: IconProps) {
  return (
    <Svg size={size}>
      <rect x="5" y="2" width="14" height="20" rx="2" />
      <circle cx="12" cy="14" r="4" />
      <line x1="12" y1="6" x2="12.01" y2="6" />
    </Svg>
  );
}

export function ChevronDownIcon({ size }: IconProps) {
  return (
    <Svg size={size}>
      <polyline points="6 9 12 15 18 9" />
    </Svg>
  );
}

export function CheckIcon({ size }: IconProps) {
  return (
    <Svg size={size}>
      <polyline points="20 6 9 17 4 12" />
    </Svg>
  );
}

/** The brightness tile's sun: small below 33, with short rays below 66, larger with long rays above. */
export function SunIcon({ level, size = 16 }: IconProps & { level: number }) {
  const rays = (inner: number, outer: number) =>
    Array.from({ length: 8 }, (_, index) => {
      const angle = (index * Math.PI) / 4;
      return (
        <line
          key={index}
          x1={12 + inner * Math.cos(angle)}
          y1={12 + inner * Math.sin(angle)}
          x2={12 + outer * Math.cos(angle)}
          y2={12 + outer * Math.sin(angle)}
        />
      );
    });
  if (level < 33) {
    return (
      <Svg size={size}>
        <circle cx="12" cy="12" r="4" />
      </Svg>
    );
  }
  if (level < 66) {
    return (
      <Svg size={size}>
        <circle cx="12" cy="12" r="4" />
        {rays(7, 9)}
      </Svg>
    );
  }
  return (
    <Svg size={size}>
      <circle cx="12" cy="12" r="5" />
      {rays(7.5, 11)}
    </Svg>
  );
}
