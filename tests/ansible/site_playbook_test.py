#!/usr/bin/python3
# The collection's site playbook as a site runs it, against two subnets (two
# inventory hosts, each a namespace with its own modsim site): the dry run
# with --diff sends no configure and shows the Chinese names as they are;
# the real run changes what was planned, an address swap included, and
# nothing else; the run after it changes nothing.
#
#   site_playbook_test.py CLI MODSIM COLLECTIONS_ROOT

import os
import sys

import subnet_hosts
from subnet_hosts import Controller, SubnetHost, inventory_text, recap

# Subnet A swaps its two modules' addresses and renames one; subnet B
# changes one module's interval and plans the other as it already is.
PLAN_A = '''vorlanth_plan:
  - id: '02:4D:53:00:00:01'
    name: 大厅
    ip: 10.0.0.2
  - id: '02:4D:53:00:00:02'
    ip: 10.0.0.1
'''
PLAN_B = '''vorlanth_plan:
  - id: '02:4D:53:00:0B:01'
    interval: 3000
  - id: '02:4D:53:00:0B:02'
    name: 机房
'''

failures = []


def check(condition, what, output=''):
    if not condition:
        failures.append(what + ('\n--- ansible-playbook said:\n' + output if output else ''))


def main():
    subnet_hosts.enter_private_network()
    cli, modsim, collections = sys.argv[1:4]
    controller = Controller(collections)
    hosts = [SubnetHost('subnet_a', modsim, ['--count', '2'], controller.scratch),
             SubnetHost('subnet_b', modsim, subnet_hosts.SECOND_SUBNET_MODULES, controller.scratch)]
    try:
        run_site(controller, hosts, cli, collections)
    finally:
        for host in hosts:
            host.stop()
        if not failures:
            controller.remove()
    for failure in failures:
        print('FAILED: ' + failure)
    return 1 if failures else 0


def run_site(controller, hosts, cli, collections):
    a, b = hosts
    reports = os.path.join(controller.scratch, 'reports')
    inventory = controller.write('inventory/hosts.ini', inventory_text(
        hosts, {'vorlanth_cli': cli, 'vorlanth_reports_dir': reports}))
    for host, plan in ((a, PLAN_A), (b, PLAN_B)):
        own = 'vorlanth_expect: 2\nvorlanth_report: %s/report.csv\n' % host.folder
        controller.write('inventory/host_vars/%s.yml' % host.name, plan + own)
    site = os.path.join(collections, 'ansible_collections/vorlanth/clocks/playbooks/site.yml')

    rc, output = controller.playbook(inventory, site, '--check', '--diff')
    counts = recap(output)
    check(rc == 0, 'the dry run succeeds', output)
    check(counts.get('subnet_a', {}).get('changed') == 1
          and counts.get('subnet_b', {}).get('changed') == 1,
          'the dry run would change each subnet: %s' % counts, output)
    check(not a.configure_requests() and not b.configure_requests(),
          'the dry run sends no configure request', output)
    for text in ('name: 子钟1', 'name: 大厅', 'ip: 10.0.0.2', 'interval: 3000'):
        check(text in output, 'the dry run\'s diff shows "%s"' % text, output)
    check('\\u' not in output, 'the diff shows Chinese names unescaped', output)

    rc, output = controller.playbook(inventory, site, '--diff')
    counts = recap(output)
    check(rc == 0, 'the real run succeeds', output)
    check(counts.get('subnet_a', {}).get('changed') == 1
          and counts.get('subnet_b', {}).get('changed') == 1,
          'the real run changes each subnet: %s' % counts, output)
    check((a.state_of(1, 'ip'), a.state_of(2, 'ip'), a.state_of(1, 'name'))
          == ('10.0.0.2', '10.0.0.1', '大厅'), 'subnet A swapped its addresses', output)
    check(b.state_of(1, 'interval') == '3000', 'subnet B took the interval', output)
    check(set(b.configured_modules()) == {1},
          'only the module that differed is configured: %s' % b.configured_modules(), output)
    for host in hosts:
        report = subnet_hosts.read_or_empty(os.path.join(reports, host.name + '.csv'))
        check(',changed,' in report, 'the controller has %s\'s report' % host.name, output)
    configured = (len(a.configure_requests()), len(b.configure_requests()))

    rc, output = controller.playbook(inventory, site)
    counts = recap(output)
    check(rc == 0 and all(counts.get(h.name, {}).get('changed') == 0 for h in hosts),
          'the second run changes nothing: %s' % counts, output)
    check((len(a.configure_requests()), len(b.configure_requests())) == configured,
          'the second run sends no configure request', output)


if __name__ == '__main__':
    sys.exit(main())
