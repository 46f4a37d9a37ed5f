# Shared by the bridge's benches: the display, no compositing, and the GStreamer plugin registry that a user's machine
# keeps from its first start. Each start of the program gets a new HOME (no user data) but this registry, built once
# here: without it the web view's first audio context scans every plugin on the page's thread (1-2 s) while the page
# starts. Sourced after tests/window/support/lib.sh, with `here` set to bench/bridge.
tv_bridge_prepare() {
  tv_start_display
  export WEBKIT_DISABLE_COMPOSITING_MODE=1
  export GST_REGISTRY_1_0="$TV_TMP/gst-registry.bin"
  tv_page_script "$here/audio_start.js"
  tv_start_program
  tv_page_result audio 120 >/dev/null
  tv_stop_program
}
