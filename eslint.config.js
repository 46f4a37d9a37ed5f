// Lint for the page, its tests and the tools: rules that catch faults, not style (Prettier owns the layout).
import js from '@eslint/js';
import globals from 'globals';

export default [
  {
    ignores: ['**/node_modules/**', 'page/dist/**', 'build*/**', 'test-output/**', 'page/html_embedded_images/**', 'src/**'],
  },
  {
    files: ['**/*.js', '**/*.mjs'],
    languageOptions: {
      ecmaVersion: 'latest',
      sourceType: 'module',
      globals: { ...globals.browser, ...globals.node, ...globals.worker, ...globals.audioWorklet },
    },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      ...js.configs.recommended.rules,
      eqeqeq: ['error', 'always', { null: 'ignore' }],
      curly: ['error', 'multi-line'],
      'no-shadow': 'error',
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none', ignoreRestSiblings: true }],
      'no-var': 'error',
      'no-throw-literal': 'error',
      'no-empty': ['error', { allowEmptyCatch: false }],
    },
  },
  {
    // Scripts the window tests and benchmarks run inside the program's page: the harness gives them these names.
    files: ['tests/window/**/*.js', 'bench/**/*.js'],
    languageOptions: { globals: { tvStep: 'readonly', tvHostInvoke: 'readonly', tvReport: 'readonly', tvDone: 'readonly' } },
  },
  {
    // Fakes of the command bridge reject the way it does: with the error text itself.
    files: ['page/test/**/*.mjs', 'tests/**/*.js', 'tests/**/*.mjs'],
    rules: { 'no-throw-literal': 'off' },
  },
];
