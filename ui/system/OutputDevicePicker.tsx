import { AnimatePresence, motion } from 'motion/react';
import { useState } from 'react';
import { MOTION_PRESETS, SYSTEM_PREFERS_REDUCED_MOTION_AT_START } from '../appearance';
import type { OutputDevice } from './devicesModel';
import { CheckIcon, ChevronDownIcon, HeadphonesIcon, SpeakerDeviceIcon, SpeakerTwoWavesIcon } from './icons';
import { englishText, type Translate } from './translate';
import './OutputDevicePicker.css';

export interface OutputDevicePickerProps {
  devices: OutputDevice[];
  defaultDevice: OutputDevice | null;
  t?: Translate;
}

function DeviceIcon({ name }: { name: string }) {
  const lower = name.toLowerCase();
  if (lower.includes('headphone') || lower.includes('earphone')) return <HeadphonesIcon size={14} />;
  if (lower.includes('speaker')) return <SpeakerDeviceIcon size={14} />;
  return <SpeakerTwoWavesIcon size={14} />;
}

/**
 * The output devices. One device or none shows as a plain row; more open a
 * list from a button. Choosing a row only closes the list: the system's
 * output device is not changed from here.
 */
export function OutputDevicePicker({ devices, defaultDevice, t = englishText }: OutputDevicePickerProps) {
  const [open, setOpen] = useState(false);
  if (devices.length <= 1) {
    return (
      <div className="output-picker__static">
        <DeviceIcon name={defaultDevice?.name ?? ''} />
        <span className="output-picker__name">{defaultDevice ? defaultDevice.name : t('No audio device')}</span>
      </div>
    );
  }
  const listTransition = { duration: SYSTEM_PREFERS_REDUCED_MOTION_AT_START ? 0.05 : 0.15 };
  return (
    <div className="output-picker">
      <motion.button
        type="button"
        className="output-picker__button"
        aria-label={open ? t('Collapse output devices list') : t('Expand output devices list')}
        aria-expanded={open}
        onClick={() => setOpen((value) => !value)}
        whileTap={{ scale: 0.98 }}
        transition={MOTION_PRESETS.button.transition}
      >
        <DeviceIcon name={defaultDevice?.name ?? ''} />
        <span className="output-picker__name">{defaultDevice ? defaultDevice.name : t('Select device')}</span>
        <span className="output-picker__chevron" style={{ transform: open ? 'rotate(180deg)' : undefined }}>
          <ChevronDownIcon size={14} />
        </span>
      </motion.button>
      <AnimatePresence>
        {open && (
          <motion.ul
            className="output-picker__list"
            initial={{ opacity: 0, y: -5 }}
            animate={{ opacity: 1, y: 0 }}
            exit={{ opacity: 0, y: -5 }}
            transition={listTransition}
          >
            {devices.map((device) => (
              <li key={device.id}>
                <button
                  type="button"
                  className={device.isDefault ? 'output-picker__row output-picker__row--default' : 'output-picker__row'}
                  aria-label={device.isDefault ? `${device.name} ${t('currently default output')}` : device.name}
                  onClick={() => setOpen(false)}
                >
                  <span className="output-picker__row-icon">
                    <DeviceIcon name={device.name} />
                  </span>
                  <span className="output-picker__name">{device.name}</span>
                  {device.isDefault && (
                    <span className="output-picker__check">
                      <CheckIcon size={14} />
                    </span>
                  )}
                </button>
              </li>
            ))}
          </motion.ul>
        )}
      </AnimatePresence>
    </div>
  );
}
