#!/usr/bin/env node
// SPDX-License-Identifier: MIT
'use strict';
// The debug adapter as a process of its own, speaking DAP on stdin and stdout:
// what VS Code and Theia start for a "glimber-cobol" session, and what the tests drive.
const { logger } = require('@vscode/debugadapter/lib/logger');
const { GlimberDebugSession } = require('./session');

process.on('uncaughtException', (err) => {
    logger.error(err instanceof Error ? err.stack || err.message : String(err));
});

GlimberDebugSession.run(GlimberDebugSession);
