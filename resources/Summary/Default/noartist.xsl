<?xml version="1.0" encoding="UTF-8"?>
<!-- No artist. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/">
    <xsl:call-template name="note-page">
      <xsl:with-param name="title" select="$T_017"/>
      <xsl:with-param name="text" select="$T_014"/>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
