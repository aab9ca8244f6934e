import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AnnouncerProvider } from './a11y';
import { releaseCancelledAnimations } from './appearance';
import { Localizer } from './i18n';
import { PillApp, PlacementRoot } from './pill';
import './pill/interFont.css';
import { CrashRecoveryRoot } from './recovery';

// Before anything animates: finished animations must not keep their elements in the web process.
releaseCancelledAnimations();

// The document's tree, outermost first: the crash recorder and its error boundary, the placement root, the
// localiser (the recovery screen stays outside it, and so in English), the announcer the views and the
// shell's couplings share, then the pill with its feature models.
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <CrashRecoveryRoot>
      <PlacementRoot>
        <Localizer>
          <AnnouncerProvider>
            <PillApp />
          </AnnouncerProvider>
        </Localizer>
      </PlacementRoot>
    </CrashRecoveryRoot>
  </StrictMode>,
);
