// Survey folders written byte by byte: code page 932 with the NEC and IBM characters,
// UTF-8 with and without its byte-order mark, UTF-16 in both byte orders, faulty files,
// a class list naming a file in a sub-folder, names the listing has to order.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { tempFolder } from './harness.mjs';

const ascii = (text) => Buffer.from(text, 'latin1');
const crlf = (...lines) => Buffer.concat(lines.flatMap((line) => [Buffer.isBuffer(line) ? line : ascii(line), ascii('\r\n')]));
// Code page 932: ① Ⅰ (NEC's row 13), ⅰ 髙 (IBM's extension), 亜, and half-width ｱ.
const cp932Specials = Buffer.from([0x87, 0x40, 0x87, 0x54, 0xfa, 0x40, 0xfb, 0xfc, 0x88, 0x9f, 0xb1]);
const utf8Specials = Buffer.from('①Ⅰⅰ髙亜ｱ', 'utf8');

function utf16(text, bigEndian) {
  const le = Buffer.from(`\ufeff${text}`, 'utf16le');
  if (bigEndian) le.swap16();
  return le;
}

function answerText(title, lines) {
  return ['c=1-1', `t=${title}`, 'n=先生', 'x=55-5', ...lines, '/end'].map((line) => `${line}\r\n`).join('');
}

function write(folder, files) {
  for (const [name, bytes] of Object.entries(files)) {
    mkdirSync(dirname(join(folder, name)), { recursive: true });
    writeFileSync(join(folder, name), bytes);
  }
  return folder;
}

// Every encoding the reader knows, good files and faulty ones side by side.
export function encodingsFolder() {
  return write(tempFolder('shukei-encodings-'), {
    'a1.txt': crlf('c=1-1', Buffer.concat([ascii('t='), cp932Specials]), Buffer.concat([ascii('n='), cp932Specials]), 'x=55-5', '12-3', '55-5', '00-0', '/end'),
    'a2.txt': Buffer.from(answerText(`UTF-8 ${utf8Specials}`, ['34-1', '21-2']), 'utf8'),
    'a3.txt': Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(answerText('BOM 付き', ['11-1', '5 5-5']), 'utf8')]),
    'a4.txt': utf16(answerText('UTF-16 LE ①', ['44-4', '12-1']), false),
    'a5.txt': utf16(answerText('UTF-16 BE ⅰ', ['23-4']), true),
    'b1.txt': crlf('c=2-1', 't=over', 'n=x', 'x=55-5', '12-3', '19-3', '/end'),
    'b2.txt': crlf('c=2-2', 't=no end', 'n=x', 'x=55-5', '12-3'),
    'b3.txt': crlf('k=2-3', 't=bad header', 'n=x', 'x=55-5', '/end'),
    'b4.txt': Buffer.concat([crlf('c=2-4', 't=bad bytes', 'n=x', 'x=55-5'), Buffer.from([0x31, 0x82, 0x0d, 0x0a]), crlf('/end')]),
    'm1.txt': crlf('c=3-1', Buffer.concat([ascii('t='), cp932Specials]), 'n=x', 'x=9-9-9', '9-0-1', '1-2-3', '/end'),
    'xclasses.txt': crlf(Buffer.concat([ascii('s1.txt,4-1,'), cp932Specials, ascii(',T')]), 'sub\\a9.txt,4-2,sub folder,T', 'a1.txt,1-1,exists,T'),
    'xquestions.txt': Buffer.concat([cp932Specials, ascii('\r\nsecond\r\nthird\r\n')]),
    'sub/a7.txt': crlf('c=9', 't=x', 'n=x', 'x=5', '1', '/end'),
  });
}

// Names that the listing orders with letter case ignored, a hidden file and a sub-folder,
// which File1 leaves out.
export const listingNames = ['B.txt', 'a.txt', '.hidden.txt', 'a10.txt', 'A2.txt', 'sub/x.txt', 'Xdata.csv'];
export const listingOrder = ['a.txt', 'a10.txt', 'A2.txt', 'B.txt', 'Xdata.csv'];

export function listingFolder() {
  return write(tempFolder('shukei-listing-'), Object.fromEntries(listingNames.map((name) => [name, crlf('c=1', 't=t', 'n=n', 'x=5', '1', '/end')])));
}

// A class-sized survey: 30 files of 40 lines.
export function classFolder(files = 30, lines = 40) {
  const folder = tempFolder('shukei-class-');
  for (let f = 1; f <= files; f++) {
    const answers = Array.from({ length: lines }, (_, i) => `${(i + f) % 6}${(i * 3 + f) % 6}${i % 5}-${(i + 2 * f) % 6}${(f * i) % 6}${(i + 1) % 6}-${i % 6}${f % 6}${(i + f) % 5}-${(3 * i) % 6}${(i + 4) % 6}${(f + 2) % 6}-${i % 6}${(i * f + 1) % 6}${f % 5}${i % 4}`);
    writeFileSync(join(folder, `a${String(f).padStart(2, '0')}.txt`), crlf(`c=${f}`, 't=class', 'n=n', 'x=555-555-555-555-5555', ...answers, '/end'));
  }
  return folder;
}
