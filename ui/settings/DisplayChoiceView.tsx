import type { MonitorSummary } from '../bridge/hostTypes';
import { ChoiceGroup } from './ChoiceGroup';
import type { BehaviorSettingsData } from './appSettings';
import { useMonitorList } from './useMonitorList';

type Translate = (text: string) => string;

export interface DisplayChoiceViewProps {
  display: string;
  displayName: string;
  /** The monitors connected now; empty where the host lists none. */
  monitors: ReadonlyArray<MonitorSummary>;
  t: Translate;
  brand: (text: string) => string;
  onChange: (change: Pick<BehaviorSettingsData, 'display' | 'display_name'>) => void;
}

const kNamedPrefix = 'named:';

/**
 * Where the pill lives: the primary monitor, the one with the pointer, or a monitor by name. A chosen
 * monitor that is not connected stays listed (the pill waits on the primary monitor until it returns).
 */
export function DisplayChoiceView(props: DisplayChoiceViewProps) {
  const { t } = props;
  const names = props.monitors.map((monitor) => monitor.name).filter((name) => name !== '');
  if (props.display === 'named' && props.displayName !== '' && !names.includes(props.displayName)) {
    names.push(props.displayName);
  }
  const connected = new Set(props.monitors.map((monitor) => monitor.name));
  const value =
    props.display === 'pointer'
      ? 'pointer'
      : props.display === 'named' && props.displayName !== ''
        ? `${kNamedPrefix}${props.displayName}`
        : 'primary';
  const options = [
    { value: 'primary', label: t('Primary monitor') },
    { value: 'pointer', label: t('Monitor with the pointer') },
    ...names.map((name) => ({
      value: `${kNamedPrefix}${name}`,
      label: connected.has(name) ? name : `${name} (${t('not connected')})`,
    })),
  ];
  return (
    <>
      <p className="settings-panel__hint">{props.brand(t('Choose the monitor TORVEL lives on.'))}</p>
      <ChoiceGroup
        name={t('Display')}
        stacked
        value={value}
        options={options}
        onChange={(chosen) => {
          if (chosen.startsWith(kNamedPrefix)) {
            props.onChange({ display: 'named', display_name: chosen.slice(kNamedPrefix.length) });
          } else {
            props.onChange({ display: chosen, display_name: '' });
          }
        }}
      />
    </>
  );
}

/** The display choice with the monitors the host lists. */
export function ConnectedDisplayChoice(props: Omit<DisplayChoiceViewProps, 'monitors'>) {
  const monitors = useMonitorList();
  return <DisplayChoiceView {...props} monitors={monitors} />;
}
