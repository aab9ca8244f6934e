import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { useAppearance } from './appearance';
import { PillShell, PillStateMachine, PlacementRoot } from './pill';
import './pill/interFont.css';
import { useSettings } from './settings';

/**
 * The pill with the models it reads. Feature models (timer, media, notifications, system, productivity,
 * Prism) are created here too as they arrive and handed to the shell as data, compact views and tab views;
 * their producers feed `machine`'s content queue.
 */
function Pill() {
  const settings = useSettings();
  const look = useAppearance({ settings: settings.model });
  const [machine] = useState(() => new PillStateMachine());
  return <PillShell settings={settings.settings} appearance={look.resolved} machine={machine} />;
}

/**
 * The document's tree, outermost first: the crash recorder and error boundary (to wrap everything below),
 * the placement root, the localiser (to wrap the pill inside the placement root), then the pill.
 */
function App() {
  return (
    <PlacementRoot>
      <Pill />
    </PlacementRoot>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
