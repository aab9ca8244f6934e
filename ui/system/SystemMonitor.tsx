import type { SystemStats } from '../bridge';
import { hexToRgba } from '../appearance';
import { englishText, type Translate } from './translate';
import { useSystemStats } from './useSystemModels';
import './SystemMonitor.css';

export interface SystemMonitorProps {
  /** The latest system load, or null before the first answer. */
  stats: SystemStats | null;
  /** The current accent colour ("#rrggbb"). */
  accentColor: string;
  t?: Translate;
}

const kHotColor = '#ef4444';
const kHotFromPercent = 85;

/** A value as a bar percentage: clamped to 0–100, anything not finite as 0. */
export function barPercent(value: number): number {
  return Number.isFinite(value) ? Math.min(100, Math.max(0, value)) : 0;
}

export function barColor(percent: number, accentColor: string): string {
  return percent >= kHotFromPercent ? kHotColor : accentColor;
}

function translucent(color: string, alpha: number): string {
  return /^#[0-9a-f]{6}$/i.test(color) ? hexToRgba(color, alpha) : `color-mix(in srgb, ${color} ${alpha * 100}%, transparent)`;
}

function gigabytes(megabytes: number): string {
  return (megabytes / 1024).toFixed(1);
}

function LoadBar({ label, value, text, accentColor, t }: { label: string; value: number | null; text: string; accentColor: string; t: Translate }) {
  const percent = value === null ? 0 : barPercent(value);
  const color = barColor(percent, accentColor);
  return (
    <div className="system-monitor__bar">
      <div className="system-monitor__label-line">
        <span className="system-monitor__label">{t(label)}</span>
        <span className="system-monitor__value">{text}</span>
      </div>
      <div
        className="system-monitor__track"
        role="progressbar"
        aria-label={`${t(label)} ${t('usage')}`}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(percent)}
        aria-valuetext={text}
      >
        <div
          className="system-monitor__fill"
          style={{
            width: `${percent}%`,
            background: `linear-gradient(90deg, ${translucent(color, 0.65)}, ${color})`,
          }}
        />
      </div>
    </div>
  );
}

/** Processor and memory load, at the top of the settings tab. */
export function SystemMonitor({ stats, accentColor, t = englishText }: SystemMonitorProps) {
  const cpuText = stats ? `${Math.round(stats.cpuPercent)}%` : '—';
  const memoryText = stats
    ? `${Math.round(stats.memPercent)}% · ${gigabytes(stats.memUsedMb)} / ${gigabytes(stats.memTotalMb)} GB`
    : '—';
  return (
    <section className="system-monitor" aria-label={t('System monitor')}>
      <div className="system-monitor__head">
        <h3 className="system-monitor__heading">{t('System')}</h3>
        {!stats && <span className="system-monitor__reading">{t('reading…')}</span>}
      </div>
      <LoadBar label="CPU" value={stats ? stats.cpuPercent : null} text={cpuText} accentColor={accentColor} t={t} />
      <LoadBar label="Memory" value={stats ? stats.memPercent : null} text={memoryText} accentColor={accentColor} t={t} />
    </section>
  );
}

export interface LiveSystemMonitorProps {
  /** Fetch while true (the settings tab is selected); the state returns to none when it turns false. */
  active: boolean;
  accentColor: string;
  t?: Translate;
}

/** The system monitor with its own polling: every 2500 ms while active. */
export function LiveSystemMonitor({ active, accentColor, t }: LiveSystemMonitorProps) {
  const stats = useSystemStats(active);
  return <SystemMonitor stats={stats} accentColor={accentColor} t={t} />;
}
