// The test DOM's Web Animations implementation rejects the `finished` promise of every cancelled
// animation, which surfaces as unhandled rejections when a spring is retargeted. Without it the animation
// library runs its own frame loop, driven by the fake timers like any other timer.
delete (Element.prototype as { animate?: unknown }).animate;
export {};
