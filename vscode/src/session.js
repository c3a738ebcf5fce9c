// SPDX-License-Identifier: MIT
'use strict';
/**
 * The debug session: the CDT adapter's GDBDebugSession (launch and attach,
 * the GDB process, MI, threads, line breakpoints, memory, disassembly, the C
 * frames) with COBOL frames and data taken from glimber's `-cobol-` MI
 * commands (docs/mi-commands.md), and steps reported as one stop each.
 */
const fs = require('fs');
const path = require('path');
const { GDBDebugSession } = require('cdt-gdb-adapter/dist/desktop/GDBDebugSession');
const { Event, OutputEvent, Scope, Source, StackFrame, BreakpointEvent } = require('@vscode/debugadapter');

const { GlimberBackendFactory } = require('./backend');
const locate = require('./locate');
const { miQuote, frameOptions, consoleCommand } = require('./mi-text');

// -cobol-variables gives at most this many nodes an answer.
const PAGE = 1000;
// The deepest call stack shown.
const MAX_FRAMES = 200;
// A scope of more records than this is shown in pages, as a table is.
const SCOPE_PAGED_OVER = 500;
// DAP ids of the breakpoints this adapter makes itself (paragraphs, watches),
// far above GDB's numbers, which the CDT adapter uses as ids.
const OWN_ID_BASE = 1000000;
const GLIMBER_COMMAND = /^glimber(-[a-z-]+)?(\s|$)/;
const WATCH_LINE = /^glimber-watch (\d+): (.*)$/m;

/**
 * @typedef {object} CobolFrameRef
 * @property {number} threadId
 * @property {number} frameId       GDB's frame level
 * @property {boolean} [cobol]      a COBOL program's own frame
 * @property {number} [perform]     1 and up: the PERFORM statement that many levels out
 */

class GlimberDebugSession extends GDBDebugSession {
    constructor() {
        super(new GlimberBackendFactory());
        /** whether glimber's -cobol- MI commands are there */
        this.cobol = false;
        /** @type {Map<number, Promise<any[]>>} -cobol-frames of a thread at this stop */
        this.frameLists = new Map();
        /** @type {Map<string, string>} "container\0name" to the reference glimber gave that variable */
        this.cobolReferences = new Map();
        /** @type {Map<string, {id: number, numbers: string[], hitExact: boolean, pending: boolean, name: string}>} */
        this.paragraphBreakpoints = new Map();
        /** @type {Map<string, {id: number, numbers: string[], hitExact: boolean, description: string}>} */
        this.watches = new Map();
        /** @type {Map<string, {kind: string, id: number, hitExact?: boolean}>} GDB number to what made it */
        this.owners = new Map();
        this.nextOwnId = OWN_ID_BASE;
        this.ownInserts = 0;
        this.step = undefined;
        this.silentResumes = 0;
        this.stopAtEntry = false;
        this.isLaunch = false;
        this.lastWatchLine = '';
        this.solibStops = false;
        /** @type {Map<string, boolean>} whether a file is C that cobc generated */
        this.generatedFiles = new Map();
        /** @type {Map<string, boolean>} whether a frame's source file is there */
        this.existingFiles = new Map();
        this.noticeShown = new Set();
    }

    // ---- launch and attach ---------------------------------------------------------------------------------------

    async launchRequest(response, args) {
        this.isLaunch = true;
        this.stopAtEntry = !!args.stopAtEntry;
        return super.launchRequest(response, this.withGlimberEnvironment(args));
    }

    async attachRequest(response, args) {
        return super.attachRequest(response, this.withGlimberEnvironment(args));
    }

    /** The launch arguments with GLIMBER_RW set for GDB (and so for the map helper it starts). */
    withGlimberEnvironment(args) {
        const script = locate.glimberScript(args.glimberScript);
        const rw = locate.glimberRw(args.glimberRw, args.environment, script);
        this.glimberScriptPath = script;
        const environment = { ...(args.environment || {}) };
        if (rw) {
            environment.GLIMBER_RW = rw;
        }
        return { ...args, environment };
    }

    /** GDB started: glimber goes in before the program is loaded, and its MI commands are looked for. */
    async spawn(args, gdb = this.gdb) {
        await super.spawn(args, gdb);
        if (gdb !== this.gdb) {
            return;
        }
        const script = this.glimberScriptPath;
        if (!script) {
            this.notice('glimber.py was not found: set "glimberScript" in the launch configuration. ' +
                'COBOL frames and data are off.');
            return;
        }
        try {
            await gdb.sendCommand(consoleCommand(`source ${script}`));
            // The adapter asks for COBOL data itself; MI frame filters would give the C locals COBOL names
            // (off unless a gdbinit turned them on; older versions called the setting mi-locals).
            await gdb.sendCommand(consoleCommand('set glimber mi-frame-filters off'))
                .catch(() => gdb.sendCommand(consoleCommand('set glimber mi-locals off')))
                .catch(() => undefined);
            const found = await gdb.sendCommand('-info-gdb-mi-command cobol-frames');
            this.cobol = !!(found.command && found.command.exists === 'true');
        } catch (err) {
            this.notice(`glimber could not be loaded from ${script}: ${messageOf(err)}`);
            return;
        }
        if (!this.cobol) {
            this.notice(`${script} has no -cobol- MI commands: COBOL frames and data are off.`);
        }
    }

    async configurationDoneRequest(response, args) {
        if (this.isLaunch && this.stopAtEntry) {
            await this.insertEntryBreakpoint();
        }
        return super.configurationDoneRequest(response, args);
    }

    /** A breakpoint, deleted when hit, at the first COBOL statement of the program main() starts; main itself
     * where main() is no COBOL program's. */
    async insertEntryBreakpoint() {
        let numbers = [];
        let temporary = false;
        try {
            const program = await this.mainProgram();
            if (program && this.cobol) {
                const result = await this.ownInsert(() => this.gdb.sendCommand(`-cobol-break-insert ${program}`));
                numbers = (result.bkpts || []).map((bkpt) => bkpt.number);
            }
            if (numbers.length === 0) {
                const result = await this.ownInsert(() => this.gdb.sendCommand('-break-insert -t main'));
                numbers = [result.bkpt.number];
                temporary = true;
            }
        } catch (err) {
            this.notice(`stopAtEntry: ${messageOf(err)}`);
            return;
        }
        for (const number of numbers) {
            this.own(number, { kind: 'entry', id: 0, temporary });
        }
    }

    /** The PROGRAM-ID that main() calls, read from the generated C that holds main(). */
    async mainProgram() {
        const found = await this.gdb.sendCommand('-symbol-info-functions --name ^main$');
        const files = (found.symbols && found.symbols.debug) || [];
        for (const file of files) {
            const program = file.fullname && locate.mainProgramId(file.fullname);
            if (program) {
                return program;
            }
        }
        return undefined;
    }

    // ---- the call stack ------------------------------------------------------------------------------------------

    /**
     * The frames of a thread, once a stop: GDB's own (-stack-list-frames), a
     * COBOL program's frame as -cobol-frames gives it (program, paragraph,
     * COBOL line, its PERFORMs), the others as GDB gives them.
     */
    cobolFrames(threadId) {
        let frames = this.frameLists.get(threadId);
        if (!frames) {
            const options = frameOptions({ threadId });
            frames = Promise.all([
                this.gdb.sendCommand(`-stack-list-frames${options} 0 ${MAX_FRAMES - 1}`),
                this.gdb.sendCommand(`-cobol-frames${options}`),
            ]).then(([stack, cobol]) => {
                const byLevel = new Map((cobol.frames || []).map((frame) => [frame.level, frame]));
                return (stack.stack || []).map((frame) => byLevel.get(frame.level) || { ...frame, kind: 'other' });
            });
            this.frameLists.set(threadId, frames);
            frames.catch(() => this.frameLists.delete(threadId));
        }
        return frames;
    }

    async stackTraceRequest(response, args) {
        if (!this.cobol) {
            return super.stackTraceRequest(response, args);
        }
        try {
            const frames = [];
            for (const frame of await this.cobolFrames(args.threadId)) {
                frames.push(...this.dapFrames(frame, args.threadId));
            }
            const start = args.startFrame || 0;
            const end = args.levels ? start + args.levels : frames.length;
            response.body = { stackFrames: frames.slice(start, end), totalFrames: frames.length };
            this.sendResponse(response);
        } catch (err) {
            if (!this.shouldReportError(err)) {
                this.sendResponse(response);
                return;
            }
            this.sendErrorResponse(response, 1, messageOf(err));
        }
    }

    /** A GDB frame as DAP frames: a COBOL one followed by its active PERFORMs, innermost first. */
    dapFrames(frame, threadId) {
        const level = parseInt(frame.level, 10);
        if (frame.kind !== 'cobol') {
            const handle = this.frameHandles.create({ threadId, frameId: level });
            // A library's debug information may name a source that is not on this machine.
            const file = frame.fullname && this.fileExists(frame.fullname) ? frame.fullname : undefined;
            const source = file ? new Source(path.basename(file), file) : undefined;
            const dap = new StackFrame(handle, frame.func || frame.addr || '??', source,
                source && frame.line ? parseInt(frame.line, 10) : 0, 0);
            dap.instructionPointerReference = frame.addr;
            if (!source || this.isGeneratedC(file)) {
                dap.presentationHint = 'subtle';
            }
            return [dap];
        }
        const dapFrames = [];
        const place = (where, perform) => {
            const handle = this.frameHandles.create({ threadId, frameId: level, cobol: true, perform });
            const name = where.paragraph ? `${where.program} ${where.paragraph}` : where.program;
            const source = where.fullname ? new Source(path.basename(where.fullname), where.fullname) : undefined;
            const dap = new StackFrame(handle, name, source, where.line ? parseInt(where.line, 10) : 0, 0);
            dap.instructionPointerReference = where.addr;
            dapFrames.push(dap);
        };
        place(frame, 0);
        (frame.performs || []).forEach((perform, index) => place({ ...perform }, index + 1));
        return dapFrames;
    }

    fileExists(file) {
        let exists = this.existingFiles.get(file);
        if (exists === undefined) {
            exists = path.isAbsolute(file) && fs.existsSync(file);
            this.existingFiles.set(file, exists);
        }
        return exists;
    }

    /** Whether a file is C that cobc wrote (its first line says so): its frames are the program's plumbing. */
    isGeneratedC(file) {
        if (!file || !/\.c$/.test(file)) {
            return false;
        }
        let generated = this.generatedFiles.get(file);
        if (generated === undefined) {
            generated = false;
            try {
                const fd = fs.openSync(file, 'r');
                const head = Buffer.alloc(64);
                fs.readSync(fd, head, 0, 64, 0);
                fs.closeSync(fd);
                generated = head.toString('latin1').startsWith('/* Generated by');
            } catch {
                generated = false;
            }
            this.generatedFiles.set(file, generated);
        }
        return generated;
    }

    // ---- scopes and variables ------------------------------------------------------------------------------------

    async scopesRequest(response, args) {
        const frameRef = this.frameHandles.get(args.frameId);
        if (!this.cobol || !frameRef || !frameRef.cobol) {
            return super.scopesRequest(response, args);
        }
        const scopes = [];
        try {
            const result = await this.gdb.sendCommand(`-cobol-scopes${frameOptions(frameRef)}`);
            for (const scope of result.scopes || []) {
                // The items near the line are those of the frame's line, not of a PERFORM statement's.
                if (frameRef.perform && scope.kind === 'near') {
                    continue;
                }
                const count = parseInt(scope.count, 10) || 0;
                const paged = count > SCOPE_PAGED_OVER;
                const dap = new Scope(scope.name, this.variableHandles.create({
                    type: 'cobol', frameHandle: args.frameId, handle: scope.handle, total: count,
                }), false);
                if (paged) {
                    dap.indexedVariables = count;
                } else {
                    dap.namedVariables = count;
                }
                if (scope.kind === 'near') {
                    dap.presentationHint = 'locals';
                }
                scopes.push(dap);
            }
        } catch (err) {
            this.notice(messageOf(err));
        }
        scopes.push(new Scope('C locals',
            this.variableHandles.create({ type: 'frame', frameHandle: args.frameId }), true));
        scopes.push(new Scope('Registers',
            this.variableHandles.create({ type: 'registers', frameHandle: args.frameId }), true));
        response.body = { scopes };
        this.sendResponse(response);
    }

    async variablesRequest(response, args) {
        const ref = this.variableHandles.get(args.variablesReference);
        if (!ref || ref.type !== 'cobol') {
            return super.variablesRequest(response, args);
        }
        try {
            const frameRef = this.frameHandles.get(ref.frameHandle);
            const start = args.start || 0;
            const wanted = args.count || Infinity;
            const nodes = [];
            let total = Infinity;
            while (nodes.length < wanted && start + nodes.length < total) {
                const count = Math.min(PAGE, wanted - nodes.length);
                const page = await this.gdb.sendCommand(
                    `-cobol-variables${frameOptions(frameRef)} ${ref.handle} ${start + nodes.length} ${count}`);
                total = parseInt(page.total, 10) || 0;
                const got = page.variables || [];
                nodes.push(...got);
                if (got.length === 0) {
                    break;
                }
            }
            response.body = {
                variables: nodes.map((node) => this.dapVariable(node, args.variablesReference, ref.frameHandle)),
            };
            this.sendResponse(response);
        } catch (err) {
            this.sendErrorResponse(response, 1, messageOf(err));
        }
    }

    /** One node of -cobol-variables or -cobol-evaluate as a DAP variable (its children to be asked for). */
    dapVariable(node, container, frameHandle) {
        const children = parseInt(node.children, 10) || 0;
        const variable = {
            name: node.name,
            value: node.value === undefined ? '' : node.value,
            type: typeOf(node),
            evaluateName: node.reference || node.name,
            variablesReference: 0,
        };
        if (children > 0 && node.handle) {
            const indexed = node.indexed === 'true';
            variable.variablesReference = this.variableHandles.create({
                type: 'cobol', frameHandle, handle: node.handle, total: children,
            });
            if (indexed) {
                variable.indexedVariables = children;
            } else {
                variable.namedVariables = children;
            }
        }
        const attributes = [];
        if (node.changed === 'true') {
            attributes.push('changed');
        }
        variable.presentationHint = { kind: node.kind === 'condition' ? 'property' : 'data', attributes };
        if (container !== undefined) {
            this.cobolReferences.set(`${container}\0${node.name}`, node.reference || node.name);
        }
        return variable;
    }

    async setVariableRequest(response, args) {
        const ref = this.variableHandles.get(args.variablesReference);
        if (!ref || ref.type !== 'cobol') {
            return super.setVariableRequest(response, args);
        }
        const reference = this.cobolReferences.get(`${args.variablesReference}\0${args.name}`) || args.name;
        try {
            const frameRef = this.frameHandles.get(ref.frameHandle);
            const node = await this.gdb.sendCommand(
                `-cobol-set${frameOptions(frameRef)} ${miQuote(reference)} ${miQuote(args.value)}`);
            const variable = this.dapVariable(node, args.variablesReference, ref.frameHandle);
            response.body = {
                value: variable.value, type: variable.type, variablesReference: variable.variablesReference,
                indexedVariables: variable.indexedVariables, namedVariables: variable.namedVariables,
            };
            this.sendResponse(response);
        } catch (err) {
            this.sendErrorResponse(response, { id: 1, format: messageOf(err), showUser: true });
        }
    }

    // ---- evaluate ------------------------------------------------------------------------------------------------

    async evaluateRequest(response, args) {
        const expression = (args.expression || '').trim();
        const frameRef = args.frameId !== undefined ? this.frameHandles.get(args.frameId) : undefined;
        // glimber's own commands typed in the console run as such; '>' runs any GDB command.
        if (args.context === 'repl' && GLIMBER_COMMAND.test(expression)) {
            return this.doEvaluateRequest(response, { ...args, expression: `>${expression}` }, true);
        }
        if (args.context === 'repl' && expression.startsWith('>')) {
            return this.doEvaluateRequest(response, args, true);
        }
        let cobolError;
        if (this.cobol && frameRef && frameRef.cobol && expression) {
            try {
                const node = await this.gdb.sendCommand(
                    `-cobol-evaluate${frameOptions(frameRef)} ${miQuote(expression)}`);
                const variable = this.dapVariable(node, undefined, args.frameId);
                response.body = {
                    result: variable.value, type: variable.type, variablesReference: variable.variablesReference,
                    indexedVariables: variable.indexedVariables, namedVariables: variable.namedVariables,
                    presentationHint: variable.presentationHint,
                };
                this.sendResponse(response);
                return;
            } catch (err) {
                cobolError = err;
            }
        }
        try {
            await this.evaluateC(response, expression, frameRef, args.frameId);
        } catch (err) {
            // A COBOL reference's error says more than GDB's about a name; a text that is none, GDB's.
            const cobolMessage = cobolError && !/usage:/.test(messageOf(cobolError)) ? cobolError : undefined;
            const message = messageOf(cobolMessage || err);
            if (args.context === 'hover') {
                response.success = false;
                response.message = message;
                this.sendResponse(response);
                return;
            }
            this.sendErrorResponse(response, { id: 1, format: message, showUser: args.context !== 'repl' });
        }
    }

    /** A C expression through a varobj, as the CDT adapter makes it but with the expression quoted for MI. */
    async evaluateC(response, expression, frameRef, frameHandle) {
        if (!frameRef) {
            throw new Error('Evaluation of expression without frameId is not supported.');
        }
        const depth = parseInt((await this.gdb.sendCommand(
            `-stack-info-depth${frameOptions({ threadId: frameRef.threadId })} 100`)).depth, 10);
        const vars = this.gdb.varManager;
        let varobj = vars.getVar(frameRef, depth, expression);
        if (varobj) {
            const update = (await this.gdb.sendCommand(`-var-update 1 ${varobj.varname}`)).changelist[0];
            if (update && update.in_scope !== 'true') {
                await vars.removeVar(frameRef, depth, varobj.varname);
                varobj = undefined;
            } else if (update && update.name === varobj.varname) {
                varobj.value = update.value;
            }
        }
        if (!varobj) {
            const created = await this.gdb.sendCommand(
                `-var-create${frameOptions(frameRef)} - * ${miQuote(expression)}`);
            varobj = vars.addVar(frameRef, depth, expression, false, false, created);
        }
        response.body = {
            result: varobj.value,
            type: varobj.type,
            variablesReference: parseInt(varobj.numchild, 10) > 0
                ? this.variableHandles.create({ type: 'object', frameHandle, varobjName: varobj.varname })
                : 0,
        };
        this.sendResponse(response);
    }

    /** A debug console line for GDB: an MI command as it is, a CLI command quoted whole for -interpreter-exec. */
    async sendCommandToGdb(gdb, expression, frameRef) {
        if (expression.startsWith('-')) {
            await gdb.sendCommand(expression);
            return;
        }
        await gdb.sendCommand(consoleCommand(expression, frameRef));
    }

    // ---- stepping ------------------------------------------------------------------------------------------------

    async nextRequest(response, args) {
        if (args.granularity === 'instruction') {
            return super.nextRequest(response, args);
        }
        return this.stepRequest(response, args, 'next');
    }

    async stepInRequest(response, args) {
        if (args.granularity === 'instruction') {
            return super.stepInRequest(response, args);
        }
        return this.stepRequest(response, args, 'step');
    }

    async stepOutRequest(response, args) {
        return this.stepRequest(response, args, 'finish');
    }

    /**
     * One step, reported as one stop: GDB may stop several times on the way
     * (a step made of steps), so every stop until GDB reads the adapter's
     * next command is held, and only the last is told.
     */
    async stepRequest(response, args, kind) {
        const command = await this.stepCommand(args.threadId, kind);
        const step = { kind, last: undefined, stops: 0, runningSinceStop: false, continued: false };
        this.step = step;
        try {
            if (this.solibStops) {
                // A stop at a library load would end the step early: pending paragraphs wait for its end.
                await this.gdb.sendCommand('-gdb-set stop-on-solib-events 0');
            }
            await this.gdb.sendCommand(command);
            this.sendResponse(response);
        } catch (err) {
            if (this.step === step && step.stops === 0) {
                this.step = undefined;
            }
            this.sendEvent(new OutputEvent(`Error occurred during the ${kind}: ${messageOf(err)}\n`, 'console'));
            this.sendErrorResponse(response, 1, messageOf(err));
        }
    }

    /**
     * The command for a step: in a COBOL frame glimber's (glimber-next: over
     * PERFORMs and CALLs; glimber-step: into them; glimber-finish: to the end
     * of the PERFORM or program), which GDB's own next, step and finish are
     * there where glimber makes them so; elsewhere GDB's. glimber's are sent
     * as console commands: -exec-next in MI's asynchronous mode hands GDB's
     * command its "&", which a COBOL step then reads as its count.
     */
    async stepCommand(threadId, kind) {
        let cobol = false;
        if (this.cobol) {
            try {
                const frames = await this.cobolFrames(threadId);
                cobol = !!frames.length && frames[0].kind === 'cobol';
            } catch {
                cobol = false;
            }
        }
        if (cobol) {
            return consoleCommand(`glimber-${kind}`, { threadId });
        }
        const gdbCommand = { next: '-exec-next', step: '-exec-step', finish: '-exec-finish' }[kind];
        return `${gdbCommand}${frameOptions({ threadId })}`;
    }

    /** Pausing a step: GDB reads no command until glimber's step returns, but Ctrl-C ends it. */
    async pauseRequest(response, args) {
        const proc = this.gdb && this.gdb.proc;
        if (this.step && proc && typeof proc.kill === 'function') {
            proc.kill('SIGINT');
            this.sendResponse(response);
            return;
        }
        return super.pauseRequest(response, args);
    }

    /** A stop during a step: held until a command sent after it is answered with no resume in between. */
    holdStepStop(step, result) {
        step.last = result;
        step.stops++;
        step.runningSinceStop = false;
        const mark = step.stops;
        this.gdb.sendCommand('-list-features').catch(() => undefined).then(() => {
            if (this.step !== step || step.stops !== mark || step.runningSinceStop) {
                return;
            }
            this.step = undefined;
            this.stepEnded(step.last);
        });
    }

    async stepEnded(result) {
        if (this.solibStops) {
            await this.retryPendingParagraphs();
            await this.setSolibStops(true);
        }
        this.reportStop(result, true);
    }

    // ---- stops ---------------------------------------------------------------------------------------------------

    handleGDBStopped(result) {
        this.frameLists.clear();
        // A stop at a library load is the adapter's own while a paragraph waits; else the user asked for it.
        if (result.reason === 'solib-event' && this.solibStops) {
            this.solibStop(result);
            return;
        }
        if (this.step) {
            this.holdStepStop(this.step, result);
            return;
        }
        this.reportStop(result, false);
    }

    handleGDBResume(result) {
        this.frameLists.clear();
        if (this.silentResumes > 0) {
            this.silentResumes--;
            return;
        }
        if (this.step) {
            this.step.runningSinceStop = true;
            if (this.step.continued) {
                return;
            }
            this.step.continued = true;
        }
        super.handleGDBResume(result);
    }

    /** The stop as the user sees it: why it stopped, in terms of what they set. */
    reportStop(result, stepping) {
        const threadId = parseInt(result['thread-id'], 10);
        const allThreads = result['stopped-threads'] === 'all';
        const watchLine = this.lastWatchLine;
        this.lastWatchLine = '';
        if (result.reason === 'breakpoint-hit' || result.reason === 'watchpoint-trigger') {
            const owner = this.owners.get(result.bkptno);
            if (owner && owner.kind === 'entry') {
                this.deleteEntryBreakpoints();
                this.emitStopped('entry', threadId, allThreads);
                return;
            }
            if (owner && owner.kind === 'paragraph') {
                if (owner.hitExact) {
                    this.gdb.sendCommand(`-break-disable ${result.bkptno}`).catch(() => undefined);
                }
                this.emitStopped('function breakpoint', threadId, allThreads, { hitBreakpointIds: [owner.id] });
                return;
            }
            const watch = owner && owner.kind === 'watch'
                ? { ...owner, number: result.bkptno } : this.watchOfLine(watchLine);
            if (watch) {
                if (watch.hitExact) {
                    this.gdb.sendCommand(`-break-disable ${watch.number}`).catch(() => undefined);
                }
                const text = WATCH_LINE.exec(watchLine);
                this.emitStopped('data breakpoint', threadId, allThreads,
                    { hitBreakpointIds: [watch.id], description: text ? text[2] : undefined });
                return;
            }
            // A step's own breakpoints: GDB's internal ones, or temporary ones deleted at the stop.
            if (stepping && (!(parseInt(result.bkptno, 10) > 0) || result.disp === 'del')) {
                this.emitStopped('step', threadId, allThreads);
                return;
            }
        } else if (stepping && !/^exited|signal-received/.test(result.reason || '')) {
            this.emitStopped('step', threadId, allThreads);
            return;
        }
        super.handleGDBStopped(result);
    }

    watchOfLine(line) {
        const match = WATCH_LINE.exec(line);
        const owner = match && this.owners.get(match[1]);
        return owner && owner.kind === 'watch' ? { ...owner, number: match[1] } : undefined;
    }

    emitStopped(reason, threadId, allThreadsStopped, extra = {}) {
        // As the CDT adapter's own stopped event does: every frame and variable handle is of the last stop.
        this.frameHandles.reset();
        this.variableHandles.reset();
        this.forgetStop();
        const event = new Event('stopped', { reason, allThreadsStopped: !!allThreadsStopped });
        if (Number.isInteger(threadId)) {
            event.body.threadId = threadId;
        }
        for (const [key, value] of Object.entries(extra)) {
            if (value !== undefined) {
                event.body[key] = value;
            }
        }
        this.sendEvent(event);
    }

    sendStoppedEvent(reason, threadId, allThreadsStopped) {
        this.forgetStop();
        super.sendStoppedEvent(reason, threadId, allThreadsStopped);
    }

    sendContinuedEvent(threadId, allThreadsContinued) {
        this.forgetStop();
        super.sendContinuedEvent(threadId, allThreadsContinued);
    }

    /** Handles and lists of the last stop are stale once the program moves. */
    forgetStop() {
        this.frameLists.clear();
        this.cobolReferences.clear();
    }

    deleteEntryBreakpoints() {
        // A temporary one is gone already; its owner goes when GDB says so.
        const numbers = [...this.owners]
            .filter(([, owner]) => owner.kind === 'entry' && !owner.temporary).map(([number]) => number);
        this.deleteNumbers(numbers).catch(() => undefined);
    }

    // ---- GDB's notifications -------------------------------------------------------------------------------------

    handleGDBNotify(notifyClass, notifyData) {
        if (/^breakpoint-(created|modified|deleted)$/.test(notifyClass)) {
            const number = String(notifyData.bkpt ? notifyData.bkpt.number : notifyData.id).split('.')[0];
            // The breakpoints this adapter makes stand for a paragraph or a watch the user already sees.
            if (this.owners.has(number)) {
                if (notifyClass === 'breakpoint-deleted') {
                    this.disown(number);
                }
                return;
            }
            if (this.ownInserts > 0) {
                return;
            }
        }
        if (notifyClass === 'library-loaded' && this.hasPending() &&
            !locate.isSystemLibrary(notifyData['target-name'] || '')) {
            this.libraryLoaded = true;
        }
        super.handleGDBNotify(notifyClass, notifyData);
    }

    /**
     * A GDB breakpoint that stands for one of the user's (a paragraph, a watch)
     * or the entry: the CDT adapter counts it among its function breakpoints,
     * so that setting line breakpoints in the same file leaves it alone.
     */
    own(number, owner) {
        this.owners.set(number, owner);
        if (!this.functionBreakpoints.includes(number)) {
            this.functionBreakpoints.push(number);
        }
    }

    disown(number) {
        this.owners.delete(number);
        this.functionBreakpoints = this.functionBreakpoints.filter((known) => known !== number);
    }

    async ownInsert(insert) {
        this.ownInserts++;
        try {
            return await insert();
        } finally {
            this.ownInserts--;
        }
    }

    // ---- paragraph (function) breakpoints --------------------------------------------------------------------------

    async setFunctionBreakPointsRequest(response, args) {
        if (!this.cobol) {
            return super.setFunctionBreakPointsRequest(response, args);
        }
        const wanted = args.breakpoints || [];
        if (wanted.length === 0 && this.paragraphBreakpoints.size === 0) {
            response.body = { breakpoints: [] };
            this.sendResponse(response);
            return;
        }
        await this.pauseIfNeeded();
        try {
            const keys = wanted.map(breakpointKey);
            for (const [key, known] of [...this.paragraphBreakpoints]) {
                if (!keys.includes(key)) {
                    await this.deleteNumbers(known.numbers);
                    this.paragraphBreakpoints.delete(key);
                }
            }
            const breakpoints = [];
            for (const [index, bp] of wanted.entries()) {
                let known = this.paragraphBreakpoints.get(keys[index]);
                if (!known) {
                    known = { id: this.nextOwnId++, name: bp.name.trim(), condition: bp.condition,
                        hitCondition: bp.hitCondition, numbers: [], pending: true, hitExact: false };
                    this.paragraphBreakpoints.set(keys[index], known);
                    known.answer = await this.insertParagraph(known);
                }
                breakpoints.push(known.answer);
            }
            await this.setSolibStops();
            response.body = { breakpoints };
            this.sendResponse(response);
        } catch (err) {
            this.sendErrorResponse(response, 1, messageOf(err));
        }
        await this.continueIfNeeded();
    }

    /**
     * GDB breakpoints for a paragraph, section or program name (glimber's,
     * in each place the name is), else for a C function of that name; a name
     * in no program loaded yet waits for the next library GDB loads.
     * @returns {Promise<object>} the DAP breakpoint
     */
    async insertParagraph(known) {
        const words = known.name.split(/\s+/).map((word) => (/^[\w-]+$/.test(word) ? word : miQuote(word)));
        let placed;
        let cobolError;
        try {
            const result = await this.ownInsert(() => this.gdb.sendCommand(`-cobol-break-insert ${words.join(' ')}`));
            placed = (result.bkpts || []).map((bkpt) => ({
                number: bkpt.number, fullname: bkpt.fullname, file: bkpt.file, line: bkpt.line,
            }));
        } catch (err) {
            cobolError = err;
        }
        if (!placed && /^[A-Za-z_$][\w$.:]*$/.test(known.name)) {
            try {
                const result = await this.ownInsert(() => this.gdb.sendCommand(`-break-insert ${known.name}`));
                const bkpt = Array.isArray(result.bkpt) ? result.bkpt[0] : result.bkpt;
                placed = [{ number: bkpt.number, fullname: bkpt.fullname, file: bkpt.file, line: bkpt.line }];
            } catch {
                placed = undefined;
            }
        }
        if (!placed || placed.length === 0) {
            known.pending = true;
            return { id: known.id, verified: false, message: messageOf(cobolError) };
        }
        known.pending = false;
        known.numbers = placed.map((place) => place.number);
        const { ignore, exact, error } = hitCount(known.hitCondition);
        known.hitExact = exact;
        for (const number of known.numbers) {
            this.own(number, { kind: 'paragraph', id: known.id, hitExact: exact });
            if (known.condition) {
                await this.gdb.sendCommand(`-break-condition ${number} ${known.condition}`);
            }
            if (ignore > 0) {
                await this.gdb.sendCommand(`-break-after ${number} ${ignore}`);
            }
        }
        const first = placed[0];
        const answer = { id: known.id, verified: true };
        if (first.fullname) {
            answer.source = new Source(path.basename(first.fullname), first.fullname);
            answer.line = parseInt(first.line, 10);
        }
        if (error) {
            answer.message = error;
        }
        return answer;
    }

    hasPending() {
        return [...this.paragraphBreakpoints.values()].some((known) => known.pending);
    }

    /** GDB stops at each library load while a paragraph waits for its program (a step turns it off meanwhile). */
    async setSolibStops(force = false) {
        const wanted = this.hasPending();
        if (force || wanted !== this.solibStops) {
            this.solibStops = wanted;
            await this.gdb.sendCommand(`-gdb-set stop-on-solib-events ${wanted ? 1 : 0}`).catch(() => undefined);
        }
    }

    /** A library was loaded and GDB stopped for it: the paragraphs waiting go in, and the program goes on. */
    async solibStop(result) {
        try {
            if (this.libraryLoaded) {
                this.libraryLoaded = false;
                await this.retryPendingParagraphs();
                await this.setSolibStops();
            }
            this.silentResumes++;
            const threadId = parseInt(result['thread-id'], 10);
            await this.gdb.sendCommand(`-exec-continue${frameOptions({ threadId })}`);
        } catch (err) {
            this.silentResumes = 0;
            this.notice(messageOf(err));
            this.reportStop(result, false);
        }
    }

    async retryPendingParagraphs() {
        for (const known of this.paragraphBreakpoints.values()) {
            if (!known.pending) {
                continue;
            }
            const answer = await this.insertParagraph(known);
            if (!known.pending) {
                known.answer = answer;
                this.sendEvent(new BreakpointEvent('changed', answer));
            }
        }
    }

    async deleteNumbers(numbers) {
        if (numbers.length === 0) {
            return;
        }
        for (const number of numbers) {
            this.disown(number);
        }
        await this.gdb.sendCommand(`-break-delete ${numbers.join(' ')}`);
    }

    // ---- data breakpoints: glimber-watch ---------------------------------------------------------------------------

    async dataBreakpointInfoRequest(response, args) {
        if (!this.cobol) {
            return super.dataBreakpointInfoRequest(response, args);
        }
        let reference;
        let frameRef;
        const ref = args.variablesReference ? this.variableHandles.get(args.variablesReference) : undefined;
        if (ref && ref.type === 'cobol') {
            reference = this.cobolReferences.get(`${args.variablesReference}\0${args.name}`) || args.name;
            frameRef = this.frameHandles.get(ref.frameHandle);
        } else if (!ref && args.frameId !== undefined) {
            frameRef = this.frameHandles.get(args.frameId);
            if (frameRef && frameRef.cobol) {
                try {
                    const node = await this.gdb.sendCommand(
                        `-cobol-evaluate${frameOptions(frameRef)} ${miQuote(args.name)}`);
                    reference = node.kind === 'condition' ? undefined : node.reference;
                } catch {
                    reference = undefined;
                }
            }
        }
        if (!reference || !frameRef) {
            return super.dataBreakpointInfoRequest(response, args);
        }
        response.body = {
            dataId: JSON.stringify({ cobol: reference, threadId: frameRef.threadId, frameId: frameRef.frameId }),
            description: `${reference} changed`,
            accessTypes: ['write'],
            canPersist: false,
        };
        this.sendResponse(response);
    }

    async setDataBreakpointsRequest(response, args) {
        const wanted = args.breakpoints || [];
        if (wanted.length === 0 && this.watches.size === 0) {
            response.body = { breakpoints: [] };
            this.sendResponse(response);
            return;
        }
        await this.pauseIfNeeded();
        try {
            const keys = wanted.map(breakpointKey);
            for (const [key, known] of [...this.watches]) {
                if (!keys.includes(key)) {
                    await this.deleteNumbers(known.numbers);
                    this.watches.delete(key);
                }
            }
            const breakpoints = [];
            for (const [index, bp] of wanted.entries()) {
                let known = this.watches.get(keys[index]);
                if (!known) {
                    known = { id: this.nextOwnId++, numbers: [] };
                    known.answer = await this.insertWatch(known, bp);
                    if (known.answer.verified) {
                        this.watches.set(keys[index], known);
                    }
                }
                breakpoints.push(known.answer);
            }
            response.body = { breakpoints };
            this.sendResponse(response);
        } catch (err) {
            this.sendErrorResponse(response, 1, messageOf(err));
        }
        await this.continueIfNeeded();
    }

    /** A glimber-watch for a COBOL item, GDB's watchpoint for a C expression or an address. */
    async insertWatch(known, bp) {
        let cobol;
        try {
            cobol = JSON.parse(bp.dataId);
        } catch {
            cobol = undefined;
        }
        let number;
        let description;
        try {
            if (cobol && cobol.cobol) {
                const frameRef = { threadId: cobol.threadId, frameId: cobol.frameId };
                const result = await this.ownInsert(() => this.gdb.sendCommand(
                    `-cobol-watch${frameOptions(frameRef)} ${miQuote(cobol.cobol)}`));
                number = result.wpt.number;
                description = `${result.wpt.name} (${result.wpt.how})`;
            } else {
                let expression = bp.dataId;
                if (/^(0x[0-9a-f]+|\d+)$/i.test(expression)) {
                    expression = `*(${expression})`;
                }
                const access = bp.accessType === 'read' ? '-r ' : bp.accessType === 'readWrite' ? '-a ' : '';
                const result = await this.ownInsert(() => this.gdb.sendCommand(
                    `-break-watch ${access}${miQuote(expression)}`));
                const wpt = result.wpt || result.hw_awpt || result.hw_rwpt || result.hwwpt || {};
                number = wpt.number;
                description = expression;
            }
        } catch (err) {
            return { id: known.id, verified: false, message: messageOf(err) };
        }
        if (!number) {
            return { id: known.id, verified: false, message: 'GDB made no watchpoint' };
        }
        const { ignore, exact } = hitCount(bp.hitCondition);
        known.numbers = [number];
        this.own(number, { kind: 'watch', id: known.id, hitExact: exact });
        if (bp.condition) {
            await this.gdb.sendCommand(`-break-condition ${number} ${bp.condition}`);
        }
        if (ignore > 0) {
            await this.gdb.sendCommand(`-break-after ${number} ${ignore}`);
        }
        return { id: known.id, verified: true, description };
    }

    // ---- console -------------------------------------------------------------------------------------------------

    async setupCommonLoggerAndBackends(args, auxBackend) {
        await super.setupCommonLoggerAndBackends(args, auxBackend);
        if (!auxBackend) {
            this.gdb.kept = (number) => this.owners.has(number.split('.')[0]);
            // A watch that fired says so on the console just before GDB's stop record.
            this.gdb.on('consoleStreamOutput', (output) => {
                if (WATCH_LINE.test(output)) {
                    this.lastWatchLine = output.trim();
                }
            });
        }
    }

    /**
     * The console during a step: glimber's step is made of GDB steps, each of
     * which prints its source line; those lines (a line number, a tab, the
     * text) say nothing the stop does not, so they are left out.
     */
    sendEvent(event) {
        if (this.step && event.event === 'output' && event.body && event.body.category === 'stdout' &&
            /^(\d+\t[^\n]*|\s*)\n?$/.test(event.body.output)) {
            return;
        }
        super.sendEvent(event);
    }

    /** A line for the user on the debug console, once each. */
    notice(text) {
        if (!this.noticeShown.has(text)) {
            this.noticeShown.add(text);
            this.sendEvent(new OutputEvent(`glimber: ${text}\n`, 'console'));
        }
    }
}

/** What one node's type is: its PICTURE and USAGE, else what kind of node it is. */
function typeOf(node) {
    const parts = [];
    if (node.picture) {
        parts.push(`PIC ${node.picture}`);
    }
    if (node.usage) {
        parts.push(node.usage);
    }
    if (parts.length) {
        return parts.join(' ');
    }
    if (node.kind === 'condition') {
        return '88';
    }
    return node.kind || '';
}

/** A DAP breakpoint the same as another one set before, by what it asks for. */
function breakpointKey(bp) {
    return JSON.stringify([bp.name || bp.dataId, bp.condition || '', bp.hitCondition || '', bp.accessType || '']);
}

/**
 * A hit condition as GDB's ignore count, as the CDT adapter reads it for lines:
 * `N` stops at the Nth hit only, `>N` at every hit after the Nth.
 */
function hitCount(hitCondition) {
    if (!hitCondition || !hitCondition.trim()) {
        return { ignore: 0, exact: false };
    }
    const count = parseInt(hitCondition.replace(/\s|>|=/g, ''), 10);
    if (Number.isNaN(count) || count < 0) {
        return { ignore: 0, exact: false, error: `Unable to decode expression: ${hitCondition}` };
    }
    if (hitCondition.trim().startsWith('>')) {
        return { ignore: count, exact: false };
    }
    return { ignore: Math.max(count - 1, 0), exact: true };
}

/** A failure as the user reads it: glimber's words without the MI command's name before them. */
function messageOf(err) {
    if (!err) {
        return 'failed';
    }
    const text = err instanceof Error ? err.message : String(err);
    return text.replace(/^-cobol-[a-z-]+: /, '');
}

module.exports = { GlimberDebugSession, typeOf, hitCount };
