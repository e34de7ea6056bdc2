'use strict';
// The docs' pictures show this page: each was written by the page tests
// from the page's present sources (web/test/pictures.cjs).
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { stale, updating, withText, textOf } = require('./pictures.cjs');

test('a picture carries the text it was given, and no other', () => {
  // The smallest PNG: its signature and an IEND chunk.
  const png = Buffer.from('89504e470d0a1a0a0000000049454e44ae426082', 'hex');
  const marked = withText(png, 'diffthread-page', 'abc');
  assert.equal(textOf(marked, 'diffthread-page'), 'abc');
  assert.equal(textOf(marked, 'other'), null);
  assert.equal(textOf(png, 'diffthread-page'), null);
  assert.deepEqual(marked.subarray(marked.length - 12), png.subarray(8));
});

test('the docs\' pictures are of this page', { skip: updating() && 'the page tests are writing them' }, () => {
  assert.deepEqual(stale(), [], 'made from another version of the page: DIFFTHREAD_UPDATE_DOCS=1 bash .ci/web writes them anew');
});
