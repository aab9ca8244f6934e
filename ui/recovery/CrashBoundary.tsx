import { Component, createContext, useContext, useEffect, useState, type ErrorInfo, type ReactNode } from 'react';
import { CrashRecovery } from './crashRecovery';
import { RecoveryScreen } from './RecoveryScreen';

/** The component label drawing failures are recorded under. */
export const ROOT_VIEW_LABEL = 'PillRoot';

export interface CrashBoundaryProps {
  recovery: CrashRecovery;
  /** Reloads the document; the page's own reload when absent. */
  reload?: () => void;
  children?: ReactNode;
}

interface CrashBoundaryState {
  hasError: boolean;
}

/**
 * Shows the recovery screen instead of the views below it when one of them fails while drawing, and reports
 * the failure as critical (which schedules a reload unless failures are coming too fast).
 */
export class CrashBoundary extends Component<CrashBoundaryProps, CrashBoundaryState> {
  state: CrashBoundaryState = { hasError: false };

  static getDerivedStateFromError(): CrashBoundaryState {
    return { hasError: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    const withStack = typeof info.componentStack === 'string' && info.componentStack.trim() !== '';
    this.props.recovery.reportCrash(error, {
      severity: 'critical',
      component: ROOT_VIEW_LABEL,
      action: withStack ? 'render_with_stack' : 'render',
    });
  }

  /** Creates the wrapped views afresh; a reload scheduled by the failure still happens. */
  handleTryAgain = (): void => {
    this.setState({ hasError: false });
  };

  handleReload = (): void => {
    (this.props.reload ?? (() => window.location.reload()))();
  };

  render(): ReactNode {
    if (this.state.hasError) return <RecoveryScreen onTryAgain={this.handleTryAgain} onReload={this.handleReload} />;
    return this.props.children;
  }
}

const CrashRecoveryContext = createContext<CrashRecovery | null>(null);

/** The recorder of the nearest CrashRecoveryRoot, for code that reports failures it caught itself. */
export function useCrashRecovery(): CrashRecovery | null {
  return useContext(CrashRecoveryContext);
}

export interface CrashRecoveryRootProps {
  children?: ReactNode;
  /** A recorder made elsewhere (tests, or one started before the first render); one is made when absent. */
  recovery?: CrashRecovery;
  reload?: () => void;
}

/**
 * The outermost piece of the document: the crash recorder with its window-level listeners, holding the error
 * boundary that holds everything else.
 */
export function CrashRecoveryRoot({ children, recovery: given, reload }: CrashRecoveryRootProps) {
  const [recovery] = useState(() => given ?? new CrashRecovery({}, reload ? { reload } : {}));
  useEffect(() => {
    recovery.start();
    return () => recovery.stop();
  }, [recovery]);
  return (
    <CrashRecoveryContext.Provider value={recovery}>
      <CrashBoundary recovery={recovery} reload={reload}>
        {children}
      </CrashBoundary>
    </CrashRecoveryContext.Provider>
  );
}
