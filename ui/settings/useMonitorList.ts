import { useEffect, useState } from 'react';
import { createLogger, errorMessage, hostApi } from '../bridge';
import type { MonitorSummary } from '../bridge/hostTypes';

const log = createLogger('useSettings');

/** The monitors connected now, asked for each time the view that needs them appears. */
export function useMonitorList(): ReadonlyArray<MonitorSummary> {
  const [monitors, setMonitors] = useState<ReadonlyArray<MonitorSummary>>([]);
  useEffect(() => {
    let current = true;
    hostApi.listMonitors().then(
      (list) => {
        if (current && Array.isArray(list)) setMonitors(list);
      },
      (error: unknown) => log.warn(`Failed to list the monitors: ${errorMessage(error)}`),
    );
    return () => {
      current = false;
    };
  }, []);
  return monitors;
}
