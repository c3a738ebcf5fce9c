// SPDX-License-Identifier: MIT
'use strict';
/**
 * The CDT adapter's GDB backend and its factory, with one change: a line
 * breakpoint may wait for its file (`-break-insert -f`), since a program that
 * a CALL loads (`cobc -m`) is not in GDB until the CALL runs.
 */
const { GDBBackend } = require('cdt-gdb-adapter/dist/gdb/GDBBackend');
const { GDBBackendFactory } = require('cdt-gdb-adapter/dist/desktop/factories/GDBBackendFactory');

class GlimberBackend extends GDBBackend {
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

module.exports = { GlimberBackend, GlimberBackendFactory };
