// The body of the page's own index.html without its scripts, so tests run over the markup the program ships.
import { readFileSync } from 'node:fs';

const INDEX = readFileSync(new URL('../../index.html', import.meta.url), 'utf8');

export const PAGE_BODY = INDEX.slice(INDEX.indexOf('<body'), INDEX.indexOf('</body>'))
  .replace(/^<body[^>]*>/, '')
  .replace(/<script[\s\S]*?<\/script>/g, '');
