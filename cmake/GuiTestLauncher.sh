#!/bin/sh
# Runs a GUI test program on a display that no other GUI test uses at that moment, so that no window of
# another test lies over the windows a test moves the pointer and types into. The displays are those of
# KES_TEST_DISPLAYS (":91 :92", started by scripts/test.sh), else $DISPLAY alone, one test at a time. Each
# display has its own settings folder under XDG_CONFIG_HOME. Listing the tests needs no display.
case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac
displays=${KES_TEST_DISPLAYS:-${DISPLAY:-:0}}
while :; do
    for display in $displays; do
        name=$(printf '%s' "$display" | tr -c 'A-Za-z0-9.' '_')
        exec 9>"${TMPDIR:-/tmp}/kes-gui-test-display-$name.lock"
        if flock -n 9; then
            # The test keeps descriptor 9, and with it the display, until it ends.
            DISPLAY=$display
            export DISPLAY
            if [ -n "${XDG_CONFIG_HOME:-}" ] && [ -n "${KES_TEST_DISPLAYS:-}" ]; then
                XDG_CONFIG_HOME="$XDG_CONFIG_HOME/display$name"
                mkdir -p "$XDG_CONFIG_HOME"
                export XDG_CONFIG_HOME
            fi
            exec "$@"
        fi
        exec 9>&-
    done
    sleep 0.2
done
