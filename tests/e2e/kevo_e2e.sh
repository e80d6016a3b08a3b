#!/usr/bin/env bash
# End-to-end run of the kevo program on a virtual X display: start it, open a generated file
# through the real open dialog, flip options, save, and check the file's bytes and the
# preferences file; a second copy must leave without a window, waking the first, whose window
# then comes to the front (under openbox) from behind another or from the task bar.
# On Linux it also drags the windows with every mouse button under a window manager (openbox),
# and reads the window through the accessibility bus (AT-SPI) as a screen reader does.
#   kevo_e2e.sh KEVO_BINARY OUTPUT_FOLDER
# Starts its own display with xvfb-run unless KEVO_E2E_ON_DISPLAY is set. A Windows build's
# kevo.exe runs under wine (in the WINEPREFIX of the run), on the display wine already uses if
# there is one, and opens the file through the Windows open dialog.
set -euo pipefail

readonly kevo_binary=$1
readonly output_folder=$2

readonly here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
windows=false
tools=(xvfb-run xdotool xprop xmessage openbox import convert cmp)
if [[ $kevo_binary == *.exe ]]; then
    windows=true
    tools+=(wine winepath)
else
    tools+=(dbus-daemon /usr/bin/python3)
fi
readonly windows

for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done

if $windows && [ -n "${DISPLAY:-}" ]; then
    KEVO_E2E_ON_DISPLAY=1
fi
if [ -z "${KEVO_E2E_ON_DISPLAY:-}" ]; then
    exec env KEVO_E2E_ON_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi

# Window-local pixel positions of the controls, from their designed places in twips (15 twips
# to a pixel): the centre of a picture, a point inside the start of a caption.
readonly open_button="380 60"    # Picture5 at 5520, 720, 360 x 360
readonly lamp_image8="25 105"    # Image8 at 240, 1440, 270 x 270
readonly caption_label14="42 225" # Label14 at 525, 3285: Allied units
readonly flag_english="438 104"  # Image19 at 6360, 1440, 435 x 255
readonly save_button="440 141"   # Picture1 at 6120, 1800, 960 x 645: the oval's centre
readonly close_button="475 16"   # Image15 at 6960, 80, 345 x 330
readonly minimize_button="443 15" # Image17 at 6480, 60, 345 x 330
readonly exit_button="440 253"   # Picture7 at 6120, 3480, 960 x 645: the oval's centre
readonly about_button="440 197"  # Picture6 at 6120, 2640, 960 x 645: the oval's centre
readonly about_close="281 17"    # the card's Image1 at 4080, 120, 285 x 285
readonly about_size="297x209"
readonly about_offset="100 27"   # the card opens 1500 and 400 twips from the window's corner
readonly title_strip="200 15"    # Image31 at 0, 0, 7500 x 465, clear of its buttons
readonly about_backdrop="250 100" # the card's own background, clear of its labels
readonly window_size="501x291"
# The About card's links as a screen reader reads them: the addresses KEVO was built with.
readonly about_simulator_site=${KEVO_SIMULATOR_SITE_URL:?the simulator site KEVO was built with}
readonly about_makers_site=${KEVO_MAKERS_SITE_URL:?the makers site KEVO was built with}
readonly about_mail=${KEVO_CONTACT_EMAIL:?the contact address KEVO was built with}

work=$(mktemp -d)
kevo_pid=""
wm_pid=""
cover_pid=""
openbox_pid=""
bus_pid=""
cleanup() {
    local pid
    for pid in "$kevo_pid" "$cover_pid" "$wm_pid" "$openbox_pid" "$bus_pid"; do
        if [ -n "$pid" ]; then
            kill -9 "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The program folder holds the preferences file; home, configuration and the lock's temporary
# folder are the run's own, so the user's real settings stay out of reach.
readonly program_folder=$work/program
mkdir -p "$program_folder" "$work/home" "$work/config" "$work/tmp" "$work/runtime" "$work/files"
chmod 700 "$work/runtime"
if $windows; then
    readonly program=$program_folder/kevo.exe
    # The program's own way of writing a path: what the Windows dialog hands back.
    system_path() { winepath -w "$1"; }
    kevo_command=(wine "$program")
    # Ended by its exit button here and by its close button on Linux, so both ways out are
    # driven.
    readonly last_button=$exit_button
else
    readonly program=$program_folder/kevo
    system_path() { printf '%s\n' "$1"; }
    kevo_command=("$program")
    readonly last_button=$close_button
fi
cp "$kevo_binary" "$program"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
# Under wine the temporary folder is the prefix's own; TMPDIR is where wine finds the run's wine
# server, which kevo.exe must use.
# A lock file that a run cut short leaves in the prefix's temporary folder blocks nothing: the
# lock went with its holder.
if ! $windows; then
    export TMPDIR=$work/tmp
fi
export QT_QPA_PLATFORM=xcb
# The windows are found by their titles, which are UTF-8 (the dialog's is Russian at first).
export LC_ALL=C.UTF-8
# No desktop: Qt's own file dialog, whose file name field takes typed text.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME

readonly keys=(Immortal CrashRecovery CivTraffic UnlimitedFuel UnlimitedWeapons EasyFlight
    EasyRadar RadioAssist ExternalLabels ExternalView AwacsView AircraftSwitching PadLock
    MiniHUD AwacsViewFilter)

# A mission file: every key followed by " =" and its digit, in the simulator's order. The
# arguments are KEY=DIGIT pairs; other keys get 0, and a key given "-" is left out.
mission_file() {
    local key digit pair
    printf '[MAIN]\r\n  MAP Test/load.ini\r\n[Options]\r\n'
    for key in "${keys[@]}"; do
        digit=0
        for pair in "$@"; do
            if [ "${pair%%=*}" = "$key" ]; then
                digit=${pair#*=}
            fi
        done
        if [ "$digit" != "-" ]; then
            printf '  %s =%s\r\n' "$key" "$digit"
        fi
    done
    printf '[Wing]\r\n  Immortal =2\r\n'
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to five seconds for the last visible window of this title to go (under wine a
# window may take a moment to hide).
gone_soon() {
    local attempt
    for attempt in $(seq 20); do
        if ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.25
    done
    return 1
}

kevo_windows() {
    xdotool search --onlyvisible --name '^KEVO$' 2>/dev/null || true
}

click_at() {
    # Far enough apart in time that two clicks never make a double click.
    xdotool mousemove --window "$window" $1 click 1
    sleep 0.6
}

start_kevo() {
    "${kevo_command[@]}" &
    kevo_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^KEVO$' | head -n 1) ||
        fail "the main window did not show"
    # Let the first paint land.
    sleep 1
}

# --- Steps, run in this order. A new step is a function below and a line in this list. ----
steps=(
    step_start
    step_screenshot
    step_open_through_dialog
    step_toggle_lamp_and_caption
    step_choose_english
    step_save
    step_screenshot_after_save
    step_check_file_and_preferences
    step_second_copy_exits
    step_second_copy_brings_window_to_front
    step_restart_after_crash
    step_about_card
)
# A window manager such as openbox, and the accessibility bus, are the X desktop's own; under
# wine the Windows program's windows are moved by wine and read by no AT-SPI bridge.
if ! $windows; then
    steps+=(step_drags_under_a_window_manager)
fi
steps+=(step_close)
if ! $windows; then
    steps+=(step_accessibility_bus)
fi

readonly option_file=$work/files/options.mis

step_start() {
    mission_file AwacsViewFilter=1 PadLock=1 >"$option_file"
    start_kevo
    local geometry
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "$window_size" ] || fail "window is $geometry, not $window_size"
}

# Writes a window (the main window unless another is named) as it now looks into
# OUTPUT_FOLDER/NAME.
screenshot() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "${2:-$window}")"
    mkdir -p "$output_folder"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output_folder/$1"
    [ -s "$output_folder/$1" ] || fail "no screenshot $1"
}

step_screenshot() {
    screenshot kevo-main-window.png
    # The window is cut to its rounded shape: at its corners the screen's black shows, along its
    # bottom edge its own grey.
    local point format="" pixels
    for point in 0,0 500,0 0,290 500,290 250,290; do
        format+="%[pixel:p{$point}] "
    done
    pixels=$(convert "$output_folder/kevo-main-window.png" -format "$format" info:)
    [ "$pixels" = "srgb(0,0,0) srgb(0,0,0) srgb(0,0,0) srgb(0,0,0) srgb(77,73,72) " ] ||
        fail "the window's corners and bottom edge are $pixels"
}

step_screenshot_after_save() {
    screenshot kevo-main-window-saved.png
}

# Opens FILE through the open dialog, whose title matches TITLE, and leaves a screenshot of the
# dialog in OUTPUT_FOLDER/SCREENSHOT where one is named.
open_through_dialog() {
    local file=$1 title=$2 shot=${3:-}
    click_at "$open_button"
    local dialog
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name "$title" | head -n 1) ||
        fail "the open dialog did not show"
    sleep 1
    if [ -n "$shot" ]; then
        screenshot "$shot" "$dialog"
    fi
    xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
    xdotool type --delay 10 "$(system_path "$file")"
    sleep 0.5
    # The first Return may only close the file name completer.
    local attempt
    for attempt in 1 2 3; do
        if ! xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
            break
        fi
        xdotool key Return
        sleep 0.7
    done
    if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
        fail "the open dialog stayed open"
    fi
}

step_open_through_dialog() {
    open_through_dialog "$option_file" 'Открыть файл' kevo-open-dialog.png
}

step_toggle_lamp_and_caption() {
    click_at "$lamp_image8"       # External view on
    click_at "$caption_label14"   # Allied units on: map filter 1 becomes 3
}

step_choose_english() {
    click_at "$flag_english"
}

step_save() {
    click_at "$save_button"
}

step_check_file_and_preferences() {
    mission_file AwacsViewFilter=3 PadLock=1 ExternalView=1 >"$work/expected.mis"
    cmp "$option_file" "$work/expected.mis" || fail "the saved file's bytes differ"
    printf '[Save Path]\r\n\r\n%s\r\n\r\n[Save Language]\r\n\r\nEnglish\r\n' \
        "$(system_path "$option_file")" >"$work/expected.ini"
    cmp "$program_folder/KEVO_Settings.ini" "$work/expected.ini" ||
        fail "the preferences file differs"
}

step_second_copy_exits() {
    local status=0
    timeout 20 "${kevo_command[@]}" || status=$?
    [ "$status" -eq 0 ] || fail "the second copy ended with $status"
    [ "$(kevo_windows | wc -l)" -eq 1 ] || fail "a second KEVO window showed"
    kill -0 "$kevo_pid" || fail "the first copy ended"
}

# Where the window stands among the managed windows: "top" when above all others.
window_place() {
    local stacking
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ' ')
    if [ "$(printf '0x%x' "$window")" = "${stacking##*,}" ]; then
        echo top
    else
        echo below
    fi
}

window_state() {
    xprop -id "$window" WM_STATE | sed -n 's/.*window state: //p'
}

# Under a window manager, a second start brings the window back from the task bar, and from
# behind another window, to the top, and on Linux gives it the focus.
step_second_copy_brings_window_to_front() {
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    timeout 20 bash -c 'until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; do
        sleep 0.2; done' || fail "openbox did not start"
    xmessage -geometry 700x500+0+0 "another window" &
    cover_pid=$!
    timeout 20 xdotool search --sync --onlyvisible --name '^xmessage$' >/dev/null ||
        fail "the covering window did not show"
    sleep 1
    local -r cover=$(xdotool search --name '^xmessage$' | head -n 1)
    local way status
    for way in covered minimized; do
        if [ $way = minimized ]; then
            click_at "$minimize_button"
            [ "$(window_state)" = Iconic ] || fail "the window did not minimise"
        fi
        xdotool windowactivate --sync "$cover"
        sleep 0.5
        [ "$(window_place)" = below ] || fail "the $way window is on top before the second start"
        status=0
        timeout 20 "${kevo_command[@]}" || status=$?
        [ "$status" -eq 0 ] || fail "the second copy ended with $status"
        sleep 1
        [ "$(window_state)" = Normal ] || fail "the $way window is $(window_state)"
        [ "$(window_place)" = top ] || fail "the $way window did not come to the top"
        # Wine asks for the focus with the time of the first copy's last input, older than the
        # other window's activation, and openbox, guarding against windows taking the focus,
        # raises the window but leaves the focus where it is.
        if ! $windows; then
            [ "$(xdotool getactivewindow)" = "$window" ] || fail "the $way window is not active"
        fi
    done
    kill "$cover_pid" "$wm_pid"
    wait "$cover_pid" "$wm_pid" 2>/dev/null || true
    cover_pid="" wm_pid=""
}

step_restart_after_crash() {
    kill -9 "$kevo_pid"
    wait "$kevo_pid" 2>/dev/null || true
    kevo_pid=""
    # The crashed copy's lock went with it, whatever process number the next copy is given: a
    # new copy starts, in the saved language: its open dialog has the English title.
    start_kevo
    click_at "$open_button"
    local dialog
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Open file$' | head -n 1) ||
        fail "the restarted copy's dialog is not in English"
    xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
    xdotool key Escape
    gone_soon '^Open file$' || fail "the open dialog stayed open"
}

step_about_card() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local -r main_x=$X main_y=$Y
    click_at "$about_button"
    local about
    about=$(timeout 20 xdotool search --sync --onlyvisible --name '^About$' | head -n 1) ||
        fail "the About card did not show"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$about")"
    [ "${WIDTH}x${HEIGHT}" = "$about_size" ] || fail "the About card is ${WIDTH}x${HEIGHT}"
    [ "$((X - main_x)) $((Y - main_y))" = "$about_offset" ] ||
        fail "the About card opened at $((X - main_x)) $((Y - main_y)) from the window"
    screenshot kevo-about.png "$about"
    xdotool mousemove --window "$about" $about_close click 1
    sleep 0.6
    gone_soon '^About$' || fail "the About card stayed open"
}

# The window's place on the screen: "X Y".
window_position() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y"
}

# Drags WINDOW from the window-local POINT with mouse BUTTON by 60 x 30 pixels: it must move by
# exactly the pointer's travel, and stay where it is when the pointer moves on after the release.
drag_check() {
    local target=$1 point=$2 button=$3
    local start_x start_y moved
    read -r start_x start_y <<<"$(window_position "$target")"
    xdotool mousemove --window "$target" $point
    sleep 0.3
    xdotool mousedown "$button"
    sleep 0.3
    local step
    for step in 1 2 3 4 5 6; do
        xdotool mousemove_relative -- 10 5
        sleep 0.1
    done
    sleep 0.3
    xdotool mouseup "$button"
    sleep 0.3
    moved=$(window_position "$target")
    [ "$moved" = "$((start_x + 60)) $((start_y + 30))" ] ||
        fail "a drag with button $button moved the window from $start_x $start_y to $moved"
    for step in 1 2 3 4 5; do
        xdotool mousemove_relative -- 10 10
        sleep 0.1
    done
    sleep 0.5
    [ "$(window_position "$target")" = "$moved" ] ||
        fail "after a drag with button $button the window still follows the pointer"
}

# Under a window manager a left press hands the move to it; other buttons must not, as it would
# run their drag as a left-button one that no release ends.
step_drags_under_a_window_manager() {
    openbox --sm-disable </dev/null >"$work/openbox.log" 2>&1 &
    openbox_pid=$!
    local attempt
    for attempt in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
    sleep 0.5
    local button
    for button in 1 3 2; do
        drag_check "$window" "$title_strip" "$button"
    done
    click_at "$about_button"
    local about
    about=$(timeout 20 xdotool search --sync --onlyvisible --name '^About$' | head -n 1) ||
        fail "the About card did not show"
    sleep 1
    for button in 3 1; do
        drag_check "$about" "$about_backdrop" "$button"
    done
    xdotool mousemove --window "$about" $about_close click 1
    gone_soon '^About$' || fail "the About card stayed open"
    kill "$openbox_pid"
    wait "$openbox_pid" 2>/dev/null || true
    openbox_pid=""
    sleep 0.5
}

step_close() {
    click_at "$last_button"
    local status=0
    timeout 10 tail --pid="$kevo_pid" -f /dev/null || fail "kevo did not end on its last button"
    wait "$kevo_pid" || status=$?
    kevo_pid=""
    [ "$status" -eq 0 ] || fail "kevo ended with $status"
}

# A new copy on a session bus of its own, with Qt's AT-SPI bridge on, opens a file without the map
# filter; what a screen reader reads of it is checked through the bus, which also toggles an
# option and closes the window.
step_accessibility_bus() {
    dbus-daemon --session --fork --print-address=3 --print-pid=4 \
        3>"$work/bus.address" 4>"$work/bus.pid"
    bus_pid=$(cat "$work/bus.pid")
    DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus.address")
    export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    local lacking=$work/files/no_map_filter.trk
    mission_file AwacsViewFilter=- PadLock=1 >"$lacking"
    start_kevo
    # The saved language is English.
    open_through_dialog "$lacking" '^Open file$'
    # How the window looks from the keyboard, the first option marked.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key Tab
    # The first Tab marks the minimise button; the mark goes round an option's lamp and caption,
    # a pixel thick, three pixels clear of the lamp Image8 (240, 1440 twips: 16, 96 to 34, 114).
    local tab
    for tab in $(seq 7); do
        xdotool key Tab
    done
    sleep 0.5
    screenshot kevo-main-window-absent.png
    local mark
    mark=$(convert "$output_folder/kevo-main-window-absent.png" \
        -format '%[pixel:p{12,105}] %[pixel:p{13,105}] %[pixel:p{15,105}]' info:)
    [ "$mark" = "srgb(255,184,61) srgb(77,73,72) srgb(77,73,72)" ] ||
        fail "no focus mark clear of Image8: $mark"
    local options=() caption
    for caption in "External view=off" "Map view=off" "Aircraft switching=off" \
        "External labels=off" "My plane=absent" "Allied units=absent" "Enemy units=absent" \
        "Civil transport=off" "Pad lock=on" "Crash recovery=off" "Unlimited fuel=off" \
        "Unlimited weapons=off" "Radio assist=off" "Easy flight=off" "Easy radar=off" \
        "Immortal=off" "Mini HUD=off"; do
        options+=(--option "$caption")
    done
    local buttons=() name
    for name in "Open a file" Save About Exit Русский Українська English Minimise Close; do
        buttons+=(--button "$name")
    done
    local links=() link
    for link in "$about_simulator_site" "$about_makers_site" "$about_mail"; do
        links+=(--link "$link")
    done
    # The last press of the mouse was on no big button: Save and About act through their
    # Press actions all the same, as a click on their faces.
    "$here/accessibility_check.py" "${options[@]}" "${buttons[@]}" "${links[@]}" \
        --text "Path to file:" --toggle "Unlimited fuel" --press Save --press About \
        --press Close || fail "the accessibility bus shows another window"
    timeout 10 tail --pid="$kevo_pid" -f /dev/null || fail "kevo did not end on its Close action"
    wait "$kevo_pid" || true
    kevo_pid=""
    mission_file AwacsViewFilter=- PadLock=1 UnlimitedFuel=1 >"$work/expected.trk"
    cmp "$lacking" "$work/expected.trk" || fail "the Save action did not save the option toggled"
}

for step in "${steps[@]}"; do
    echo "== $step"
    "$step"
done
echo "PASS"
