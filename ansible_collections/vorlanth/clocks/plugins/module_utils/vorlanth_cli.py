# -*- coding: utf-8 -*-
# What the collection's modules share: the vorlanth-cli command lines they
# run, the port-held retries, and the reading of what the cli writes (the
# search's and the check's JSON, apply's report and its lines per module).
# Nothing here talks to the network itself; the filter plugins read the same
# outputs on the controller for hosts the modules cannot run on (Windows).

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import csv
import io
import json
import os
import tempfile
import time

# The exit status vorlanth-cli gives a socket error, and the words it says
# one with when another program holds its port (in the C locale it is run in).
SOCKET_ERROR_STATUS = 3
PORT_HELD_WORDS = 'holds UDP port'

# The outcomes that leave a module as planned; every other word (today's and
# any a later vorlanth-cli adds) is a failure.
SETTLED_OUTCOMES = ('changed', 'unchanged')
DRY_RUN_CHANGE = 'would change'

SETTING_FIELDS = ('name', 'ip', 'mask', 'gateway', 'ntp', 'interval')
PLAN_COLUMNS = ('id', 'mac') + SETTING_FIELDS

# Messages in English, whatever the host's locale, and UTF-8 for the names.
CLI_ENVIRONMENT = {'LC_ALL': 'C.UTF-8', 'LANG': 'C.UTF-8', 'LANGUAGE': ''}


class CliError(Exception):
    """vorlanth-cli could not be run as asked; the message says why."""


def selection_args(subnet=None, name=None):
    """The --subnet and --name options every command takes."""
    args = []
    if subnet:
        args += ['--subnet', subnet]
    if name:
        args += ['--name', name]
    return args


def search_command(cli, expect=None, subnet=None, name=None):
    args = [cli, 'search', '--format', 'json']
    if expect:
        args += ['--expect', str(expect)]
    return args + selection_args(subnet, name)


def check_command(cli, plan_path=None, subnet=None, name=None):
    args = [cli, 'check']
    if plan_path:
        args.append(plan_path)
    return args + ['--format', 'json'] + selection_args(subnet, name)


def apply_command(cli, report_path, plan_path=None, retry_path=None, dry_run=False,
                  jobs=None, subnet=None, name=None):
    """apply with a plan file or --retry of an earlier report, never both."""
    if (plan_path is None) == (retry_path is None):
        raise CliError('apply takes either a plan or a report to retry')
    args = [cli, 'apply']
    args += [plan_path] if plan_path is not None else ['--retry', retry_path]
    args += ['--report', report_path]
    if dry_run:
        args.append('--dry-run')
    if jobs:
        args += ['--jobs', str(jobs)]
    return args + selection_args(subnet, name)


def port_held(rc, stderr):
    return rc == SOCKET_ERROR_STATUS and PORT_HELD_WORDS in (stderr or '')


def run_cli(run_command, argv, port_retries, retry_delay, sleep=time.sleep):
    """Runs argv through run_command (AnsibleModule.run_command's signature).

    While the port is held, runs it again up to port_retries times,
    retry_delay seconds apart; returns (rc, stdout, stderr) of the last run.
    Raises CliError when the port was still held after the last one.
    """
    attempts = port_retries + 1
    for attempt in range(1, attempts + 1):
        rc, out, err = run_command(argv, environ_update=CLI_ENVIRONMENT)
        if not port_held(rc, err):
            return rc, out, err
        if attempt < attempts:
            sleep(retry_delay)
    raise CliError(
        'UDP port 60000 is held by another program on this host (the window or another '
        'vorlanth-cli): tried %d times, %s seconds apart, and gave up' % (attempts, retry_delay))


def parse_json_list(text, what):
    try:
        value = json.loads(text)
    except ValueError as error:
        raise CliError('vorlanth-cli wrote no JSON for %s: %s' % (what, error))
    if not isinstance(value, list) or not all(isinstance(item, dict) for item in value):
        raise CliError('vorlanth-cli wrote no list of objects for %s' % what)
    return value


def plan_text(entries):
    """A plan file's text (UTF-8 CSV) from a list of dicts with the plan's keys.

    Only the columns some entry sets are written; an entry without id or mac,
    or with another key, raises CliError.
    """
    if not entries:
        raise CliError('the plan has no module')
    for number, entry in enumerate(entries, 1):
        unknown = sorted(set(entry) - set(PLAN_COLUMNS))
        if unknown:
            raise CliError('plan entry %d: unknown key(s) %s (known: %s)'
                           % (number, ', '.join(unknown), ', '.join(PLAN_COLUMNS)))
        if not entry.get('id') and not entry.get('mac'):
            raise CliError('plan entry %d names no module (id or mac)' % number)
    columns = [column for column in PLAN_COLUMNS
               if any(entry.get(column) not in (None, '') for entry in entries)]
    buffer = io.StringIO()
    writer = csv.writer(buffer, lineterminator='\n')
    writer.writerow(columns)
    for entry in entries:
        writer.writerow(['' if entry.get(column) is None else str(entry[column])
                         for column in columns])
    return buffer.getvalue()


def write_plan_file(entries, directory=None):
    """Writes the plan beside nothing the user owns; returns its path."""
    handle, path = tempfile.mkstemp(prefix='vorlanth-plan-', suffix='.csv', dir=directory)
    with os.fdopen(handle, 'w', encoding='utf-8', newline='') as plan:
        plan.write(plan_text(entries))
    return path


def read_report(text):
    """The rows of apply's report (with or without its byte-order mark)."""
    if text.startswith('\ufeff'):
        text = text[1:]
    rows = list(csv.DictReader(io.StringIO(text, newline='')))
    if rows and ('id' not in rows[0] or 'outcome' not in rows[0]):
        raise CliError('the report has no id or outcome column')
    return rows


def module_lines(stderr, module_id):
    """apply's lines on standard error about one module ("ID: outcome: why"),
    each without its "ID: "."""
    prefix = module_id + ': '
    return [line[len(prefix):] for line in (stderr or '').splitlines()
            if line.startswith(prefix)]


def settings_text(row, group):
    lines = []
    for field in SETTING_FIELDS:
        value = row.get('%s_%s' % (field, group), '')
        if value != '':
            lines.append('%s: %s\n' % (field, value))
    return ''.join(lines)


def would_be(row):
    """A dry run's row as the module would be: what the search found, with
    the planned values in place (its _after columns hold what it reported)."""
    result = dict(row)
    for field in SETTING_FIELDS:
        planned = row.get(field + '_planned', '')
        result[field + '_after'] = planned if planned != '' else row.get(field + '_before', '')
    return result


def module_diff(row):
    """Before and after of one module as Ansible's diff shows them."""
    header = '%s (%s)' % (row['id'], row['outcome'])
    after = would_be(row) if row['outcome'] == DRY_RUN_CHANGE else row
    return {
        'before_header': header,
        'after_header': header,
        'before': settings_text(row, 'before'),
        'after': settings_text(after, 'after'),
    }


def judge_report(rows, stderr, dry_run):
    """Sorts the report's rows into what changed and what failed.

    Returns (changed, failures, modules): the ids that changed (or would, in a
    dry run), one dict per failed row with its id, outcome and reason (the
    cli's line), and every row as a dict of id, outcome and its settings.
    """
    settled = SETTLED_OUTCOMES + ((DRY_RUN_CHANGE,) if dry_run else ())
    changed_words = (DRY_RUN_CHANGE,) if dry_run else ('changed',)
    changed, failures, modules = [], [], []
    for row in rows:
        outcome = row.get('outcome', '')
        module_id = row.get('id', '')
        modules.append({
            'id': module_id,
            'outcome': outcome,
            'planned': dict((f, row.get(f + '_planned', '')) for f in SETTING_FIELDS),
            'before': dict((f, row.get(f + '_before', '')) for f in SETTING_FIELDS),
            'after': dict((f, row.get(f + '_after', '')) for f in SETTING_FIELDS),
        })
        if outcome in changed_words:
            changed.append(module_id)
        if outcome not in settled:
            lines = module_lines(stderr, module_id)
            reason = row.get('reason', '') or ('; '.join(lines) if lines else outcome)
            failures.append({'id': module_id, 'outcome': outcome, 'reason': reason})
    return changed, failures, modules


def failure_message(failures):
    return '%d module(s) not as planned: %s' % (
        len(failures),
        ' | '.join('%s: %s (%s)' % (f['id'], f['outcome'], f['reason']) for f in failures))


# The options every module takes (the doc fragment vorlanth.clocks.cli).
COMMON_ARGUMENT_SPEC = dict(
    cli=dict(type='str', default='vorlanth-cli'),
    port_retries=dict(type='int', default=3),
    retry_delay=dict(type='float', default=2),
    subnet=dict(type='str'),
    name=dict(type='str'),
)


def common_arguments(**own):
    arguments = dict(COMMON_ARGUMENT_SPEC)
    arguments.update(own)
    return arguments


def run_module_cli(module, argv):
    """run_cli for an AnsibleModule: fails the task when the port stays held."""
    if module.params['port_retries'] < 0:
        module.fail_json(msg='port_retries must be 0 or more')
    try:
        return run_cli(module.run_command, argv, module.params['port_retries'],
                       module.params['retry_delay'])
    except CliError as error:
        module.fail_json(msg=str(error), cmd=argv, port_held=True)


def module_plan_path(module):
    """The plan file a module's task names: plan_file, or its modules written
    to the task's own temporary folder; fails the task on a bad entry."""
    if module.params['modules'] is None:
        return module.params['plan_file']
    try:
        return write_plan_file(module.params['modules'], module.tmpdir)
    except CliError as error:
        module.fail_json(msg=str(error))
