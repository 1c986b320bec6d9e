// Makes the page's records.js and checks the page against it, at build time:
//   node make_page_records.mjs GENERATOR.js OUT.js ROOM.js...
// GENERATOR.js is page_records.cpp built for Node.js: it prints records.js
// from page.h's lists. Each room is then read (parsed with acorn) for its
// uses of VelmorRecords, directly or through a name given to a part of it
// (const R = VelmorRecords.PageInput):
// - R.write(base, k, {...}) must name every field of R, and no other;
// - a field read from R.read(...)'s record must be one of R's;
// - a constant (VelmorRecords.Wake.Time) and a record must be declared.
// Any of these failing is the build failing, with what differs, and OUT.js
// is not written.
import {execFileSync} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {basename} from 'node:path';
import vm from 'node:vm';

// Debian's acorn (node-acorn, which emscripten itself needs), found through NODE_PATH.
const require = createRequire(import.meta.url);
const acorn = require('acorn');
const walk = require('acorn-walk');

const RECORD_MEMBERS = new Set(['size', 'fields', 'write', 'read']);

// The property a member expression names, or null when it is computed.
const propertyOf = (node) => (node.type === 'MemberExpression' && !node.computed ? node.property.name : null);

// What an expression stands for: ['VelmorRecords', part...], following names
// given to parts of it; null for anything else.
function pathOf(node, names) {
  if (node.type === 'Identifier') return node.name === 'VelmorRecords' ? ['VelmorRecords'] : names.get(node.name) || null;
  const property = propertyOf(node);
  if (!property) return null;
  const base = pathOf(node.object, names);
  return base ? [...base, property] : null;
}

// Every fault in one room's source against the records.
export function checkRoom(source, file, records) {
  const faults = [];
  const ast = acorn.parse(source, {ecmaVersion: 2022, sourceType: 'script', locations: true});
  const at = (node) => `${file}:${node.loc.start.line}`;
  const names = new Map();  // a name given to a part of VelmorRecords (or to a record read) -> its path
  walk.full(ast, (node) => {
    if (node.type !== 'VariableDeclarator' || node.id.type !== 'Identifier' || !node.init) return;
    const init = node.init.type === 'CallExpression' ? node.init.callee : node.init;
    const path = pathOf(init, names);
    if (!path) return;
    names.set(node.id.name, node.init.type === 'CallExpression' && path.at(-1) === 'read' ? [...path, '()'] : path);
  });
  walk.full(ast, (node) => {
    if (node.type === 'CallExpression') {
      const path = pathOf(node.callee, names);
      if (path && path.length === 3 && path[2] === 'write') checkWrite(node, path[1]);
      return;
    }
    if (node.type !== 'MemberExpression') return;
    const path = pathOf(node, names);
    if (path) checkPath(node, path);
  });

  function checkWrite(call, name) {
    const record = records[name];
    const values = call.arguments[2];
    if (!record || !record.fields) return;  // checkPath tells of it
    if (!values || values.type !== 'ObjectExpression' || values.properties.some((p) => p.type !== 'Property' || p.computed)) {
      faults.push(`${at(call)}: ${name}.write needs its fields named in an object literal`);
      return;
    }
    const given = values.properties.map((p) => p.key.name || p.key.value);
    for (const field of record.fields)
      if (!given.includes(field)) faults.push(`${at(call)}: ${name}.write leaves out ${name}.${field}, which page.h declares`);
    for (const field of given)
      if (!record.fields.includes(field)) faults.push(`${at(call)}: ${name}.write writes ${field}, which ${name} in page.h does not have`);
  }

  function checkPath(node, path) {
    const [, name, member] = path;
    if (name === undefined) return;
    const part = records[name];
    if (part === undefined) {
      faults.push(`${at(node)}: VelmorRecords.${name} is not declared in page.h`);
    } else if (member === undefined || typeof part !== 'object') {
      if (member !== undefined) faults.push(`${at(node)}: VelmorRecords.${name} has no ${member}`);
    } else if (!part.fields) {
      if (!(member in part)) faults.push(`${at(node)}: ${member} is not one of ${name} in page.h`);
    } else if (!RECORD_MEMBERS.has(member)) {
      faults.push(`${at(node)}: a record has no ${member} (${name}.${member})`);
    } else if (member === 'read' && path[3] === '()' && path.length === 5 && !part.fields.includes(path[4])) {
      faults.push(`${at(node)}: ${path[4]} is read from a ${name}, which page.h does not give it`);
    }
  }
  // A member expression is also met for each of its shorter prefixes: keep one fault a place.
  return [...new Set(faults)];
}

// The records a generated records.js declares.
export function recordsOf(text) {
  return vm.runInNewContext(text + '\nVelmorRecords;', {});
}

if (process.argv[1] && basename(process.argv[1]) === 'make_page_records.mjs') {
  const [generator, out, ...rooms] = process.argv.slice(2);
  const text = execFileSync(process.execPath, [generator], {encoding: 'utf8'});
  const records = recordsOf(text);
  const faults = rooms.flatMap((room) => checkRoom(readFileSync(room, 'utf8'), room, records));
  if (faults.length) {
    console.error(`The page and page.h disagree on the records they share:\n  ${faults.join('\n  ')}`);
    process.exit(1);
  }
  writeFileSync(out, text);
}
