import { AnimatePresence, motion } from 'motion/react';
import { isBatteryCritical, isBatteryLow } from './batteryModel';
import { englishText, type Translate } from './translate';
import { ShadowAnimation } from '../appearance';
import glow from './BatteryIndicator.shadow.css?raw';
import './BatteryIndicator.css';

export interface BatteryIndicatorProps {
  battery: { hasBattery: boolean; percent: number; isCharging: boolean };
  /** The pill is hovered: the percentage follows the icon. */
  hovering: boolean;
  t?: Translate;
}

export const kBatteryColors = {
  charging: '#22c55e',
  critical: '#ef4444',
  low: '#f59e0b',
  normal: '#ffffff99',
} as const;

export function batteryColor(battery: BatteryIndicatorProps['battery']): string {
  if (battery.isCharging) return kBatteryColors.charging;
  if (isBatteryCritical(battery)) return kBatteryColors.critical;
  if (isBatteryLow(battery)) return kBatteryColors.low;
  return kBatteryColors.normal;
}

/**
 * The collapsed pill's battery: an 18 × 11 icon with a charge bar, a bolt while
 * charging, a pulsing glow while critical, and the percentage while hovered.
 * Absent without a battery; the pill's right slot animates it in and out.
 */
export function BatteryIndicator({ battery, hovering, t = englishText }: BatteryIndicatorProps) {
  if (!battery.hasBattery) return null;
  const color = batteryColor(battery);
  const percent = Math.min(100, Math.max(0, Math.round(battery.percent)));
  const barWidth = Math.max(1, Math.round((percent / 100) * 10));
  const critical = isBatteryCritical(battery);
  return (
    <span
      className="battery-indicator"
      role="img"
      aria-label={`${t('Battery')} ${percent}%`}
      style={{ color }}
    >
      {critical && <ShadowAnimation className="battery-indicator__glow" sheet={glow} parts={kGlow} />}
      <svg width={18} height={11} viewBox="0 0 20 11" aria-hidden="true" focusable="false">
        <rect x={0.5} y={0.5} width={15} height={10} rx={2} fill="none" stroke={color} strokeWidth={1} />
        <rect x={16.5} y={3} width={2.5} height={5} rx={1} fill={color} fillOpacity={0.5} />
        <rect x={2} y={2} width={barWidth} height={7} rx={1} fill={color} />
        {battery.isCharging && (
          <>
            <path d={kBoltPath} fill="none" stroke="rgba(0,0,0,0.6)" strokeWidth={2.5} strokeLinejoin="round" />
            <path d={kBoltPath} fill="none" stroke="#facc15" strokeWidth={1.5} strokeLinejoin="round" />
          </>
        )}
      </svg>
      <AnimatePresence>
        {hovering && (
          <motion.span
            className="battery-indicator__percent"
            initial={{ opacity: 0 }}
            animate={{ opacity: 1 }}
            exit={{ opacity: 0 }}
            transition={{ duration: 0.12 }}
          >
            {percent}%
          </motion.span>
        )}
      </AnimatePresence>
    </span>
  );
}

const kGlow = ['glow'] as const;

const kBoltPath = 'M9 1.5 6 6h3l-1.5 3.5L11 5H8z';
