#pragma once
// One rule for the whole program: when a window or dialog of the program goes
// (closed, hidden, deleted) and no window of the program is active, the
// window it showed over becomes active; when that one has gone too, the
// window of the program that was active last among those still on screen.
// A window manager does this by itself (and then the rule finds a window
// active and does nothing); without one the keyboard focus would be left on
// the root window, and every key would do nothing until a click.
//
// The rule watches the events of the application's top-level widgets (an
// application event filter that only looks, never takes an event) and makes
// its choice in a queued call, once the window has really gone.
namespace RegolaAttivazione {

// Puts the rule in place for the application; a second call does nothing.
void installa();

} // namespace RegolaAttivazione
