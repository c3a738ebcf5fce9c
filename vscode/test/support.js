// SPDX-License-Identifier: MIT
'use strict';
/**
 * What the DAP tests share: the programs built with cobc -g in a work folder of
 * their own, the real adapter (src/adapter.js) driven by DebugClient as VS Code
 * drives it, GDB and glimber from this repository, and the program's own
 * DISPLAY output as the values to compare with.
 */
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const REPOSITORY = path.resolve(__dirname, '..', '..');
const ADAPTER = path.join(__dirname, '..', 'src', 'adapter.js');
const PROGRAMS = path.join(__dirname, 'programs');
const GLIMBER_PY = path.join(REPOSITORY, 'gdb', 'glimber.py');
const GLIMBER_RW = process.env.GLIMBER_RW || path.join(REPOSITORY, 'build', 'glimber-rw');
// A stop of a cold GDB (symbols, the map built) on a loaded machine.
const TIMEOUT = 60000;

/** A fresh folder for one test file, under GLIMBER_TEST_WORK (ctest's) or the system's temporary folder. */
function workDir(name) {
    const base = process.env.GLIMBER_TEST_WORK || path.join(os.tmpdir(), `glimber-vscode-${process.getuid()}`);
    const work = path.join(base, name);
    fs.rmSync(work, { recursive: true, force: true });
    fs.mkdirSync(work, { recursive: true });
    return work;
}

/**
 * The programs of test/programs built in WORK: dapmain (cobc -x -g) and the
 * module dapsub.so (cobc -m -g) its CALL loads.
 */
function buildPrograms(work, extraArgs = []) {
    for (const file of fs.readdirSync(PROGRAMS)) {
        fs.copyFileSync(path.join(PROGRAMS, file), path.join(work, file));
    }
    execFileSync('cobc', ['-x', '-g', ...extraArgs, 'dapmain.cbl'], { cwd: work, stdio: 'pipe' });
    execFileSync('cobc', ['-m', '-g', ...extraArgs, 'dapsub.cbl'], { cwd: work, stdio: 'pipe' });
    return path.join(work, 'dapmain');
}

/** The launch arguments of a run of PROGRAM in WORK, its output going to program.out. */
function launchArgs(work, program, extra = {}) {
    return {
        program,
        cwd: work,
        arguments: '> program.out 2>&1',
        glimberScript: GLIMBER_PY,
        glimberRw: GLIMBER_RW,
        environment: { XDG_CACHE_HOME: path.join(work, 'cache'), COB_LIBRARY_PATH: work },
        ...extra,
    };
}

/**
 * A DebugClient on the adapter, recording every event it gets.
 * @returns {Promise<DebugClient & {events: any[]}>}
 */
async function startClient() {
    const client = new DebugClient('node', ADAPTER, 'glimber-cobol', { cwd: path.join(__dirname, '..') });
    client.defaultTimeout = TIMEOUT;
    client.events = [];
    for (const type of ['stopped', 'continued', 'breakpoint', 'output', 'terminated', 'exited']) {
        client.on(type, (event) => client.events.push(event));
    }
    await client.start();
    return client;
}

/**
 * Initialize, launch, set the breakpoints given, configurationDone; resolves
 * with the first stopped event.
 */
async function launchToStop(client, args, { lines = [], functions = [] } = {}) {
    await client.initializeRequest({ adapterID: 'glimber-cobol', linesStartAt1: true, columnsStartAt1: true,
        pathFormat: 'path', supportsRunInTerminalRequest: false });
    const initialized = client.waitForEvent('initialized');
    const launched = client.launchRequest(args);
    await initialized;
    const answers = {};
    for (const { source, breakpoints } of lines) {
        answers[source] = (await client.setBreakpointsRequest({ source: { path: source }, breakpoints })).body;
    }
    if (functions.length) {
        answers.functions = (await client.setFunctionBreakpointsRequest({ breakpoints: functions })).body;
    }
    await launched;
    const stopped = client.waitForEvent('stopped');
    await client.configurationDoneRequest();
    return { stopped: await stopped, answers };
}

/** Every request's failure shown with the request, as a test's message. */
async function request(client, command, args) {
    try {
        return (await client.send(command, args)).body;
    } catch (err) {
        throw new Error(`${command} ${JSON.stringify(args)} failed: ${err.message}`);
    }
}

/** The frames of thread 1 now. */
async function frames(client) {
    return (await request(client, 'stackTrace', { threadId: 1 })).stackFrames;
}

/** The variables of a reference, all of them or a page. */
async function variables(client, variablesReference, page = {}) {
    return (await request(client, 'variables', { variablesReference, ...page })).variables;
}

/** A variable by name, failing the test with the names there are when it is missing. */
function named(list, name) {
    const found = list.find((variable) => variable.name === name);
    assert.ok(found, `no ${name} among ${list.map((variable) => variable.name).join(', ')}`);
    return found;
}

/**
 * Runs ACTION and waits until it has led to a stopped (or terminated) event and
 * the adapter has sent nothing more for SETTLE ms: how many stopped events came.
 */
async function stopsOf(client, action, settle = 400) {
    const before = client.events.length;
    const ended = new Promise((resolve) => {
        const check = (event) => {
            if (event.event === 'stopped' || event.event === 'terminated') {
                client.removeListener('stopped', check);
                client.removeListener('terminated', check);
                resolve();
            }
        };
        client.on('stopped', check);
        client.on('terminated', check);
    });
    await action();
    await withTimeout(ended, TIMEOUT, 'no stopped event after the step');
    await quiet(client, settle);
    const events = client.events.slice(before);
    return {
        stops: events.filter((event) => event.event === 'stopped'),
        terminated: events.some((event) => event.event === 'terminated'),
    };
}

/** Resolves once no event came for MS milliseconds. */
async function quiet(client, ms) {
    let count = -1;
    while (count !== client.events.length) {
        count = client.events.length;
        await new Promise((resolve) => setTimeout(resolve, ms));
    }
}

function withTimeout(promise, ms, what) {
    let timer;
    return Promise.race([
        promise.finally(() => clearTimeout(timer)),
        new Promise((_, reject) => {
            timer = setTimeout(() => reject(new Error(what)), ms);
        }),
    ]);
}

/** Runs the program to its end and reads the KEY=VALUE lines it DISPLAYed. */
async function runToEnd(client, work) {
    const terminated = client.waitForEvent('terminated');
    await client.continueRequest({ threadId: 1 });
    await terminated;
    return programOutput(work);
}

function programOutput(work) {
    const values = {};
    for (const line of fs.readFileSync(path.join(work, 'program.out'), 'latin1').split('\n')) {
        const at = line.indexOf('=');
        if (at > 0) {
            values[line.slice(0, at)] = line.slice(at + 1);
        }
    }
    return values;
}

/** What the debug console printed since event INDEX. */
function consoleSince(client, index) {
    return client.events.slice(index).filter((event) => event.event === 'output')
        .map((event) => event.body.output).join('');
}

module.exports = {
    REPOSITORY, PROGRAMS, TIMEOUT, workDir, buildPrograms, launchArgs, startClient, launchToStop, request,
    frames, variables, named, stopsOf, quiet, runToEnd, programOutput, consoleSince,
};
