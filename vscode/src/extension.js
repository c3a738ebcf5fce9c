// SPDX-License-Identifier: MIT
'use strict';
/**
 * The VS Code extension: the "glimber-cobol" debugger runs src/adapter.js as
 * its own process (the manifest's program); here are what the editor adds to
 * it: hovers on whole COBOL references, the current statement's items as
 * inline values, and launch settings filled in from glimber.* settings.
 */
const vscode = require('vscode');
const { createProviders } = require('./providers');

const COBOL_FILES = [
    { language: 'cobol' },
    { language: 'COBOL' },
    { scheme: 'file', pattern: '**/*.{cob,cbl,cpy,cobol,COB,CBL,CPY}' },
];

function settings() {
    const config = vscode.workspace.getConfiguration('glimber');
    return {
        inlineValuesMax: config.get('inlineValues.max', 10),
        script: config.get('script', ''),
        rw: config.get('rw', ''),
    };
}

const configurationProvider = {
    /** F5 with no launch.json on a COBOL source runs the program beside it; glimber's settings fill in its paths. */
    resolveDebugConfiguration(_folder, config) {
        if (!config.type && !config.request && !config.name) {
            const editor = vscode.window.activeTextEditor;
            if (!editor || !/\.(cob|cbl|cobol)$/i.test(editor.document.fileName)) {
                return config;
            }
            const file = editor.document.fileName;
            Object.assign(config, {
                type: 'glimber-cobol', request: 'launch', name: 'Debug COBOL program',
                program: file.replace(/\.[^./]+$/, ''), stopAtEntry: true,
            });
        }
        const { script, rw } = settings();
        if (!config.glimberScript && script) {
            config.glimberScript = script;
        }
        if (!config.glimberRw && rw) {
            config.glimberRw = rw;
        }
        return config;
    },
};

function activate(context) {
    const { evaluatableExpressionProvider, inlineValuesProvider } = createProviders(vscode, settings);
    context.subscriptions.push(
        vscode.languages.registerEvaluatableExpressionProvider(COBOL_FILES, evaluatableExpressionProvider),
        vscode.languages.registerInlineValuesProvider(COBOL_FILES, inlineValuesProvider),
        vscode.debug.registerDebugConfigurationProvider('glimber-cobol', configurationProvider));
}

function deactivate() {}

module.exports = { activate, deactivate, configurationProvider };
