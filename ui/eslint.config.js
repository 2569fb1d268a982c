// The front end's lint: the recommended JavaScript, TypeScript and React hooks
// rule sets over ui/src, less the rules that fight this code's own conventions
// (each with its reason). scripts/test runs `npx eslint src`.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

export default tseslint.config(
  { ignores: ['dist/**', 'dist-test/**', 'node_modules/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  reactHooks.configs.flat.recommended,
  {
    files: ['src/**/*.{ts,tsx}'],
    rules: {
      // A leading underscore names what is taken only to be left out (a rest
      // destructuring, a callback's unused parameter).
      '@typescript-eslint/no-unused-vars': [
        'error',
        { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrors: 'none' },
      ],
      // A default set before a try that may replace it says what a failure leaves.
      'no-useless-assignment': 'off',
      // The rules below check code for the React compiler, which this front end
      // does not use. Its hooks keep the latest value in a ref read during render
      // (callbacks stable across renders), reset state in effects when a prop
      // changes, and hand callbacks values declared after them.
      'react-hooks/refs': 'off',
      'react-hooks/set-state-in-effect': 'off',
      'react-hooks/immutability': 'off',
      'react-hooks/use-memo': 'off',
    },
  },
);
