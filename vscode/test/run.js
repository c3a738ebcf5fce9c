#!/usr/bin/env node
// SPDX-License-Identifier: MIT
'use strict';
// Runs test files with node's test runner, as ctest does: `node test/run.js FILE...`.
// Exits 77 (ctest's skip) when what they need is not here: the npm packages
// (npm ci in vscode/), and for the DAP tests (dap-*.test.js) cobc, gdb with
// Python, a gdb that may run programs (ptrace) and a built glimber-rw.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const SKIP = 77;

function skip(why) {
    console.log(`SKIPPED: ${why}`);
    process.exit(SKIP);
}

function found(command, args) {
    const run = spawnSync(command, args, { encoding: 'utf8', stdio: 'pipe' });
    return run.status === 0 ? run.stdout : undefined;
}

const files = process.argv.slice(2).map((file) => path.resolve(__dirname, '..', file));
if (files.length === 0) {
    console.error('usage: run.js TEST_FILE...');
    process.exit(2);
}

for (const module of ['cdt-gdb-adapter', '@vscode/debugadapter', '@vscode/debugadapter-testsupport']) {
    try {
        require.resolve(module, { paths: [path.join(__dirname, '..')] });
    } catch {
        skip(`the npm package ${module} is not installed (run npm ci in vscode/)`);
    }
}

if (files.some((file) => path.basename(file).startsWith('dap-'))) {
    if (found('cobc', ['--version']) === undefined) {
        skip('cobc (GnuCOBOL) is not installed');
    }
    const python = found('gdb', ['-batch', '-nx', '-ex', 'python print("python-" + "ok")']);
    if (python === undefined || !python.includes('python-ok')) {
        skip('gdb with Python is not installed');
    }
    const probe = spawnSync('gdb', ['-batch', '-nx', '-ex', 'run > /dev/null', '/bin/true'], { encoding: 'utf8' });
    if (!/exited normally/.test(probe.stdout || '')) {
        skip(`gdb cannot run programs here: ${(probe.stdout || '').trim().split('\n').pop()}`);
    }
    const rw = process.env.GLIMBER_RW || path.resolve(__dirname, '..', '..', 'build', 'glimber-rw');
    if (!fs.existsSync(rw)) {
        skip(`glimber-rw is not built (${rw})`);
    }
}

const run = spawnSync(process.execPath, ['--test', '--test-concurrency=1', ...files], { stdio: 'inherit' });
process.exit(run.status === null ? 1 : run.status);
