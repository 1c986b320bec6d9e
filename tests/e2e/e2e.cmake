# The end-to-end tests (velmor_e2e.py, one ctest entry per test): the velmor
# binary under a private Xvfb each, driven by xdotool, its terminal a tmux
# pane, label "e2e" (scripts/setup installs the tools; python3 with its
# standard library runs them).
find_program(VELMOR_XVFB Xvfb)
find_program(VELMOR_XDOTOOL xdotool)
find_program(VELMOR_TMUX tmux)
find_program(VELMOR_IMPORT import)
find_program(VELMOR_XWININFO xwininfo)
if(Python3_Interpreter_FOUND AND VELMOR_XVFB AND VELMOR_XDOTOOL AND VELMOR_TMUX AND VELMOR_IMPORT AND VELMOR_XWININFO)
  foreach(name whole_session no_display window_opens_and_exit_leaves start_size_per_desktop main_screen_pixels
               window_close_leaves_as_exit window_close_in_selection window_close_in_drawing
               no_audio_device stdout_not_a_terminal interrupt_mid_drawing terminate_mid_drawing
               display_lost display_lost_on_title display_lost_in_drawing beep_lasts_100_ms started_twice
               press_lengths)
    add_test(NAME e2e.${name}
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tests/e2e/velmor_e2e.py ${name} $<TARGET_FILE:velmor>)
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 60)
  endforeach()
  # The window's overlay painted without a window (overlay_probe.cpp), for
  # the tests to compare screenshots against.
  add_executable(velmor_overlay_probe ${CMAKE_CURRENT_LIST_DIR}/overlay_probe.cpp)
  target_link_libraries(velmor_overlay_probe PRIVATE velmor_sdl)
  # The window's own keys (window_keys_e2e.py): the pace keys and the title,
  # Ctrl+S and the saved picture; what the window says (window_speaks_e2e.py):
  # the messages, the help, the command line, the window's place.
  foreach(name pace_keys pace_growth save_picture save_unwritable)
    add_test(NAME e2e.${name}
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tests/e2e/window_keys_e2e.py ${name} $<TARGET_FILE:velmor>)
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 60
                         ENVIRONMENT VELMOR_OVERLAY_PROBE=$<TARGET_FILE:velmor_overlay_probe>)
  endforeach()
  foreach(name save_message save_message_opengl pace_message help command_line)
    add_test(NAME e2e.${name}
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tests/e2e/window_speaks_e2e.py ${name} $<TARGET_FILE:velmor>)
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 60
                         ENVIRONMENT VELMOR_OVERLAY_PROBE=$<TARGET_FILE:velmor_overlay_probe>)
  endforeach()
  # The keys that drive the pointer (pointer_keys_e2e.py): a session by keys
  # alone, and a held, repeating Enter that is one click.
  foreach(name session_by_keys held_enter_is_one_click)
    add_test(NAME e2e.${name}
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tests/e2e/pointer_keys_e2e.py ${name} $<TARGET_FILE:velmor>)
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 60)
  endforeach()
  # Ctrl+R's recording (recording_e2e.py), read back with ImageMagick.
  foreach(name record_growth record_at_exit record_at_window_close)
    add_test(NAME e2e.${name}
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tests/e2e/recording_e2e.py ${name} $<TARGET_FILE:velmor>)
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 90)
  endforeach()
  # Teaching and sharing (teach_e2e.py): --points replayed after Go, an
  # unreadable text, the pause and step keys, Ctrl+C's text and a saved picture's.
  foreach(name points_replay points_unreadable pause_key points_copied_and_saved)
    add_test(NAME e2e.${name}
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tests/e2e/teach_e2e.py ${name} $<TARGET_FILE:velmor>)
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 60
                         ENVIRONMENT VELMOR_OVERLAY_PROBE=$<TARGET_FILE:velmor_overlay_probe>)
  endforeach()
else()
  message(STATUS "end-to-end tests left out: python3, Xvfb, xdotool, tmux, import or xwininfo missing (scripts/setup)")
endif()

# Full screen under a window manager (full_screen_e2e.py): openbox decorates,
# focuses and puts the window into full screen.
find_program(VELMOR_OPENBOX openbox)
find_program(VELMOR_XPROP xprop)
if(Python3_Interpreter_FOUND AND VELMOR_XVFB AND VELMOR_XDOTOOL AND VELMOR_TMUX AND VELMOR_XWININFO AND VELMOR_OPENBOX
   AND VELMOR_XPROP)
  add_test(NAME e2e.full_screen
           COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tests/e2e/full_screen_e2e.py toggles $<TARGET_FILE:velmor>)
  set_tests_properties(e2e.full_screen PROPERTIES LABELS e2e TIMEOUT 60)
  foreach(name full_screen_pointer two_instances)
    add_test(NAME e2e.${name}
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tests/e2e/window_speaks_e2e.py ${name} $<TARGET_FILE:velmor>)
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 60)
  endforeach()
else()
  message(STATUS "the full-screen end-to-end test left out: openbox or xprop missing (scripts/setup)")
endif()

# The desktop program on Wayland (wayland_e2e.py): sway's headless backend,
# the tests' own virtual pointer and keyboard, grim for the picture; label
# "wayland". Left in without sway: the test then fails and says what is missing.
if(Python3_Interpreter_FOUND)
  foreach(name session keys_held_at_keyboard_enter session_by_keys)
    add_test(NAME wayland.${name}
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tests/e2e/wayland_e2e.py ${name} $<TARGET_FILE:velmor>)
    set_tests_properties(wayland.${name} PROPERTIES LABELS wayland TIMEOUT 60)
  endforeach()
endif()
