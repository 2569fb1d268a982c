import { Flex, Heading, Text } from '@radix-ui/themes';
import { useTranslation } from 'react-i18next';

// The stand-in body of a screen that a later build fills in: its title and one
// line saying so, both in the window's language.
export function ComingScreen({ titleKey, className }: { titleKey: string; className?: string }) {
  const { t } = useTranslation();
  return (
    <Flex className={className} direction="column" align="center" justify="center" gap="2" p="4" height="100vh">
      <Heading as="h1" size="4">
        {t(titleKey)}
      </Heading>
      <Text as="p" size="2" color="gray">
        {t('placeholder.coming')}
      </Text>
    </Flex>
  );
}
