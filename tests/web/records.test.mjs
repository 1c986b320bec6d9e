// The records the page shares with the module are declared once, in
// hosts/web/page.h; the build makes the page's records.js from it and checks
// every room of the page against it (hosts/web/make_page_records.mjs). A
// field one side has and the other lacks fails that step, and records.js is
// not written: a field page.h gained that the page does not write, a field
// the page writes or reads that page.h lacks, a constant page.h lacks.
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, readdirSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';
import {ROOT} from './velmor.mjs';

const MAKER = join(ROOT, 'hosts/web/make_page_records.mjs');
const GENERATOR = join(ROOT, 'build-web/hosts/web/velmor_page_records.js');
const ROOMS = join(ROOT, 'hosts/web/page');
const ENV = {...process.env, NODE_PATH: ['/usr/share/nodejs', process.env.NODE_PATH].filter(Boolean).join(':')};

// Runs the build's step on the rooms (with `room` replaced by `source`
// where given) and a generator printing `records` (the real one's output
// where not given): its exit status, its complaint, and what it wrote.
function make({records, room, source} = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'velmor-records-'));
  let generator = GENERATOR;
  if (records !== undefined) {
    generator = join(dir, 'generator.js');
    writeFileSync(generator, `process.stdout.write(${JSON.stringify(records)});\n`);
  }
  const rooms = readdirSync(ROOMS).filter((f) => f.endsWith('.js')).map((f) => {
    if (f !== room) return join(ROOMS, f);
    writeFileSync(join(dir, f), source);
    return join(dir, f);
  });
  const out = join(dir, 'records.js');
  const run = spawnSync(process.execPath, [MAKER, generator, out, ...rooms], {env: ENV, encoding: 'utf8'});
  return {status: run.status, complaint: run.stderr, written: existsSync(out) ? readFileSync(out, 'utf8') : null};
}

const real = () => execFileSync(process.execPath, [GENERATOR], {encoding: 'utf8'});
const roomText = (f) => readFileSync(join(ROOMS, f), 'utf8');
function edited(f, from, to) {
  const text = roomText(f);
  assert.ok(text.includes(from), `${f} no longer holds ${from}`);
  return text.replace(from, to);
}

test('records: the page as it is agrees with page.h, and records.js is what page.h declares', () => {
  const {status, complaint, written} = make();
  assert.equal(status, 0, complaint);
  assert.equal(written, real());
  for (const part of ["frameMs: HEAPF64[(at + 0) >> 3]", "HEAP32[(at + 28) >> 2] = v.pointers", "PagePointerMax: 256",
    "Wake: {Input: 1, Frame: 2, Time: 4}", "fields: ['top', 'bottom', 'left', 'right']"])
    assert.ok(written.includes(part), `records.js lacks ${part}`);
});

test('records: a field or a constant on one side alone fails the build step, naming it', async (t) => {
  const cases = [
    {
      name: 'page.h gains a field the page does not write',
      records: () => real().replace("fields: ['atMs', 'x', 'y', 'buttons', 'touch']",
        "fields: ['atMs', 'x', 'y', 'buttons', 'touch', 'pressure']"),
      says: 'PagePointer.write leaves out PagePointer.pressure',
    },
    {
      name: 'the page writes a field page.h lacks',
      room: 'page.js', source: () => edited('page.js', 'pointers: count,', 'pointers: count, keys: 0,'),
      says: 'PageInput.write writes keys, which PageInput in page.h does not have',
    },
    {
      name: 'the page leaves out a field of a record it writes',
      room: 'page.js', source: () => edited('page.js', 'layout: stage.layout, ', ''),
      says: 'PageInput.write leaves out PageInput.layout',
    },
    {
      name: 'the page reads a field page.h lacks',
      room: 'picture.js', source: () => edited('picture.js', 'area.right - area.left + 1', 'area.width'),
      says: 'width is read from a PageArea',
    },
    {
      name: 'the page uses a constant page.h lacks',
      room: 'clock.js', source: () => edited('clock.js', 'wake(WAKE.Time)', 'wake(WAKE.Soon)'),
      says: 'Soon is not one of Wake',
    },
    {
      name: 'the page uses a record page.h lacks',
      room: 'pointer.js', source: () => edited('pointer.js', 'VelmorRecords.PagePointerMax', 'VelmorRecords.PageKeyMax'),
      says: 'VelmorRecords.PageKeyMax is not declared in page.h',
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const {status, complaint, written} = make({records: c.records && c.records(), room: c.room, source: c.source && c.source()});
      assert.equal(status, 1, `the step passed: ${complaint}`);
      assert.ok(complaint.includes(c.says), complaint);
      assert.equal(written, null, 'records.js was written');
    });
  }
});
