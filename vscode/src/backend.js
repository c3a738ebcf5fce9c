// SPDX-License-Identifier: MIT
'use strict';
/**
 * The CDT adapter's GDB backend and its factory, with two changes: a line
 * breakpoint may wait for its file (`-break-insert -f`), since a program that
 * a CALL loads (`cobc -m`) is not in GDB until the CALL runs; and the
 * expressions the CDT adapter writes into a breakpoint's condition and a
 * variable's new value are quoted as one MI argument, so that quotes and
 * spaces in them (`$_streq($cob("WS-NAME"), "ADA  ")`) reach GDB as typed.
 */
const { GDBBackend } = require('cdt-gdb-adapter/dist/gdb/GDBBackend');
const { GDBBackendFactory } = require('cdt-gdb-adapter/dist/desktop/factories/GDBBackendFactory');
const { miQuote } = require('./mi-text');

// -break-condition N EXPR, -var-assign [options] VAROBJ EXPR: EXPR is the rest of the line, as the user wrote it.
const CONDITION = /^(-break-condition(?: --force)? \d+(?:\.\d+)?) (.+)$/s;
const ASSIGN = /^(-var-assign(?: --thread \d+)?(?: --frame \d+)? \S+) (.+)$/s;

/**
 * A command with its trailing expression quoted, where the CDT adapter gives it bare.
 * @param {string} command
 * @returns {string}
 */
function quotedExpression(command) {
    const match = CONDITION.exec(command) || ASSIGN.exec(command);
    return match ? `${match[1]} ${miQuote(match[2])}` : command;
}

class GlimberBackend extends GDBBackend {
    constructor(...args) {
        super(...args);
        /** Whether a GDB breakpoint stands for one the session keeps (a paragraph, a watch): CDT leaves it. */
        this.kept = () => false;
    }

    sendCommand(command) {
        const deleting = /^-break-delete ((?:\d+(?:\.\d+)? ?)+)$/.exec(command);
        if (deleting) {
            // The CDT adapter deletes the breakpoints it does not know of in a file or among instruction
            // breakpoints; those of a paragraph or a watch are not its to delete.
            const numbers = deleting[1].trim().split(' ').filter((number) => !this.kept(number));
            if (numbers.length === 0) {
                return Promise.resolve({});
            }
            command = `-break-delete ${numbers.join(' ')}`;
        }
        return super.sendCommand(quotedExpression(command));
    }

    /**
     * @param {{locationType: string}} location
     * @param {object} initialOptions
     */
    async getBreakpointOptions(location, initialOptions) {
        const options = await super.getBreakpointOptions(location, initialOptions);
        return location.locationType === 'source' ? { ...options, pending: true } : options;
    }
}

class GlimberBackendFactory extends GDBBackendFactory {
    async createBackend(_session, manager, _args, name) {
        return new GlimberBackend(manager, name);
    }
}

module.exports = { GlimberBackend, GlimberBackendFactory, quotedExpression };
