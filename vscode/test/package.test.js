// SPDX-License-Identifier: MIT
'use strict';
// The .vsix as `npm run package` makes it with @vscode/vsce, with every network
// request sent to a closed local port (so it must package offline): what it
// carries, the CDT adapter's notice and license among it.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const support = require('./support');

const HERE = path.join(__dirname, '..');

/** The names of a zip file's entries, from its central directory. */
function zipNames(file) {
    const zip = fs.readFileSync(file);
    const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
    assert.ok(end >= 0, 'not a zip file');
    const count = zip.readUInt16LE(end + 10);
    let at = zip.readUInt32LE(end + 16);
    const names = [];
    for (let entry = 0; entry < count; entry++) {
        assert.equal(zip.readUInt32LE(at), 0x02014b50, 'a broken central directory');
        const nameLength = zip.readUInt16LE(at + 28);
        const extraLength = zip.readUInt16LE(at + 30);
        const commentLength = zip.readUInt16LE(at + 32);
        names.push(zip.toString('utf8', at + 46, at + 46 + nameLength));
        at += 46 + nameLength + extraLength + commentLength;
    }
    return names;
}

test('the extension packages offline, with the adapter, its manifest and the CDT adapter\'s notice', () => {
    const work = support.workDir('package');
    const vsix = path.join(work, 'glimber-cobol.vsix');
    const closed = 'http://127.0.0.1:9';
    execFileSync(process.execPath, [require.resolve('@vscode/vsce/vsce', { paths: [HERE] }), 'package',
        '--allow-missing-repository', '-o', vsix], {
        cwd: HERE, stdio: 'pipe',
        env: { ...process.env, npm_config_offline: 'true', HTTP_PROXY: closed, HTTPS_PROXY: closed,
            http_proxy: closed, https_proxy: closed, NO_PROXY: '' },
    });
    const names = new Set(zipNames(vsix));
    for (const name of [
        'extension/package.json',
        'extension/src/adapter.js',
        'extension/src/session.js',
        'extension/src/extension.js',
        'extension/language-configuration.json',
        'extension/ThirdPartyNotices.txt',
        'extension/node_modules/cdt-gdb-adapter/NOTICE',
        'extension/node_modules/cdt-gdb-adapter/LICENSE',
        'extension/node_modules/cdt-gdb-adapter/dist/desktop/GDBDebugSession.js',
        'extension/node_modules/@vscode/debugadapter/package.json',
    ]) {
        assert.ok(names.has(name), `${name} is not in the .vsix`);
    }
    for (const name of names) {
        assert.doesNotMatch(name, /^extension\/(test|scripts)\//, `${name} is in the .vsix`);
    }
    const manifest = JSON.parse(fs.readFileSync(path.join(HERE, 'package.json'), 'utf8'));
    const debuggers = manifest.contributes.debuggers;
    assert.equal(debuggers[0].type, 'glimber-cobol');
    assert.ok(names.has(`extension/${path.normalize(debuggers[0].program)}`));
});
