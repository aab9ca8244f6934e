# The pill's checks on a Wayland compositor's screenshots, shared by the
# compositor suites (run.sh under sway, kwin.sh under KWin). Sourced after
# `here`, `work`, `shots`, `pass` and `fail` are set; the suite defines
#
#   screen NAME   a screenshot of the whole output as the compositor composes
#                 it, written to $work/screens/NAME.ppm (binary PPM)
#
# and may start the input helper (torvel-virtual-input) as the coprocess INPUT
# for `point`.

# keep NAME: the screenshot NAME, kept as BUILD/<suite>/NAME.png.
keep() { convert "$work/screens/$1.ppm" "$shots/$1.png"; }

shape="" box=null backdrop=null outside=null see_through=null elsewhere=null text=null clock=null

# Where the pointer is: the compositor may draw its image into the output.
pointer_at="1919 1079"

# read_screen NAME "X Y W H": the reading of the screenshot NAME for the
# window X Y W H, into $shape, and its fields box, backdrop, outside,
# see_through and elsewhere into variables of those names ("null" where the
# reading has none). Read in the shell: on a busy machine every Python start
# costs a second or more.
read_screen() {
  local x y w h key
  read -r x y w h <<<"$2"
  # shellcheck disable=SC2086
  shape="$(python3 "$here/screen_check.py" "$work/screens/$1.ppm" "$x" "$y" "$w" "$h" $pointer_at)" || shape=""
  for key in box backdrop outside see_through elsewhere text clock; do
    if [[ "$shape" =~ \"$key\":\ (null|\[[^]]*\]|[0-9]+|true|false) ]]; then
      printf -v "$key" '%s' "${BASH_REMATCH[1]}"
    else
      printf -v "$key" '%s' null
    fi
  done
}

# wait_box NAME "X Y W H" BOX SECONDS [clock]: screenshots until the pill's
# surface inside the window X Y W H has settled on BOX (and, given "clock",
# shows its clock); leaves the last reading in
# $shape. Springs take a moment, and a busy machine takes longer.
wait_box() {
  local deadline=$((SECONDS + $4))
  while :; do
    screen "$1"
    read_screen "$1" "$2"
    [ "$box" = "$3" ] && { [ -z "${5:-}" ] || [ "$clock" = true ]; } && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.3
  done
}

# The pill in each state (as in the X11 suite): its window is W wide at
# x = 960 − W / 2 and the surface inside it has a known box.
idle_window="870 0 180 36"
idle_box="[900, 0, 120, 36]"
hover_box="[880, 0, 160, 36]"
expanded_window="740 0 440 440"
expanded_box="[770, 0, 380, 340]"

# check_overlay NAME WINDOW BOX [clock]: the pill's surface is BOX (showing its
# clock, given "clock"), the desktop shows through
# around it inside its window (at least 95 %, the soft shadow aside) and
# everywhere else on the output the desktop's colour is untouched.
check_overlay() {
  local name="$1" window="$2" want="$3"
  if ! wait_box "$name" "$window" "$want" 60 "${4:-}"; then
    fail "$name: the pill's surface is $box with $text text pixels (wanted $want${4:+ showing its clock})"
    keep "$name"
    return 0
  fi
  keep "$name"
  pass "$name: the pill's surface is $want"
  if [ "$outside" -gt 0 ] && [ $((see_through * 100)) -ge $((outside * 95)) ] && [ "$elsewhere" -eq 0 ]; then
    pass "$name: the desktop shows through $see_through of $outside pixels around the pill and all the rest of the output"
  else
    fail "$name: $see_through of $outside pixels around the pill show the desktop; $elsewhere other pixels do not"
  fi
}

# point COMMAND: one command to the input helper, waiting until the
# compositor has it; a command the helper cannot carry out fails the suite.
point() {
  echo "$1" >&"${INPUT[1]}"
  local answer=""
  if ! read -r -t 30 answer <&"${INPUT[0]}" || [ "$answer" != done ]; then
    fail "the input helper did not carry out \"$1\" (${answer:-no answer})"
    return 1
  fi
  case "$1" in move*) pointer_at="${1#move }" ;; esac
}
