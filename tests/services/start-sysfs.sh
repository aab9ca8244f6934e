# Sourced by run.sh: a fake kernel device tree with two backlights and a
# laptop's power supplies. Tests point TORVEL_SYSFS_ROOT at it and may change
# its files. Exports TORVEL_TEST_SYSFS.
TORVEL_TEST_SYSFS="$SERVICES_DIR/sysfs"
export TORVEL_TEST_SYSFS

fake_attribute() {
  mkdir -p "$(dirname "$1")"
  printf '%s\n' "$2" >"$1"
}

backlight="$TORVEL_TEST_SYSFS/class/backlight"
fake_attribute "$backlight/intel_backlight/type" raw
fake_attribute "$backlight/intel_backlight/max_brightness" 19393
fake_attribute "$backlight/intel_backlight/brightness" 9697
fake_attribute "$backlight/intel_backlight/actual_brightness" 9697
fake_attribute "$backlight/acpi_video0/type" firmware
fake_attribute "$backlight/acpi_video0/max_brightness" 15
fake_attribute "$backlight/acpi_video0/brightness" 12
fake_attribute "$backlight/acpi_video0/actual_brightness" 12

supplies="$TORVEL_TEST_SYSFS/class/power_supply"
fake_attribute "$supplies/AC/type" Mains
fake_attribute "$supplies/AC/online" 1
fake_attribute "$supplies/BAT0/type" Battery
fake_attribute "$supplies/BAT0/present" 1
fake_attribute "$supplies/BAT0/status" Charging
fake_attribute "$supplies/BAT0/capacity" 57
fake_attribute "$supplies/hidpp_battery_0/type" Battery
fake_attribute "$supplies/hidpp_battery_0/scope" Device
fake_attribute "$supplies/hidpp_battery_0/status" Discharging
fake_attribute "$supplies/hidpp_battery_0/capacity" 3
