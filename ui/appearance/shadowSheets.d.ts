// A style sheet imported as its text, for a shadow root (see ShadowAnimation.tsx).
declare module '*.css?raw' {
  const text: string;
  export default text;
}
