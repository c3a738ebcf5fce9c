# SPDX-License-Identifier: MIT
"""The GDB commands, one module a command: show_near (glimber), auto (glimber-auto, and auto_stop_display, what it
shows at each stop), print_item (glimber-print), set_item (glimber-set), watch (glimber-watch), breaks
(glimber-break); steps holds glimber-step, glimber-next and glimber-finish, three ways of one stepping engine;
jump (glimber-jump) and catch (glimber-catch, breakpoints on libcob's reporting functions). name_completion
completes the data names the commands take."""
